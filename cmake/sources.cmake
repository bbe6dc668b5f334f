# The program's own sources, shared by every build of it (native, browser,
# Windows). Each build adds its own platform layer beside them.
set(PROGRAM_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
include(${CMAKE_CURRENT_LIST_DIR}/version.cmake)
add_compile_definitions(DWIP_THIS_VERSION="${DWIP_THIS_VERSION}")

# Entry point and frame loop, window and rendering context, frame timer.
set(SHELL_SOURCES app/entry.cpp app/frame_timer.cpp app/render_window.cpp)
# The maker's controls: start anywhere, pause, seek, the moment in the title.
set(PREVIEW_SOURCES app/preview.cpp app/window_title.cpp)
# The show file read again when it changes (the native builds; the browser
# reads it with its page).
set(SHOW_RELOAD_SOURCES app/show_reload.cpp)
# What the player's command line asks before the show starts.
set(COMMAND_LINE_SOURCES app/command_line.cpp)
# The music's clock and spectrum, sampled every frame.
set(MUSIC_CLOCK_SOURCES media/music_clock.cpp)
# Where the show's files are found, wherever the program is installed.
set(DATA_FOLDER_SOURCES media/data_folder.cpp)
# The show model: the built-in show and show files (TOML, read with toml++'s
# header-only form from Debian's package, in every build).
set(SHOW_SOURCES media/show.cpp media/built_in_show.cpp media/show_file.cpp media/ascii_toml.cpp)
set(TOML_INCLUDE_DIR /usr/include/toml++)
# A show checked whole against the files it names (the native builds).
set(SHOW_CHECK_SOURCES media/show_check.cpp)
# Starting and releasing the music.
set(MUSIC_SOURCES media/music.cpp)
# How large each picture is kept, whoever decodes it.
set(PICTURE_AREA_SOURCES media/picture_area.cpp)
# Pictures decoded by the program itself (the browser decodes its own).
set(PICTURE_DECODING_SOURCES media/picture_decoder.cpp media/jpeg_picture.cpp media/png_picture.cpp
  media/picture_pixels.cpp media/picture_loader.cpp)
# The texture set, the off-screen target and the fixed drawing state.
set(GRAPHICS_SOURCES media/graphics_setup.cpp media/texture_set.cpp media/picture_upload.cpp)
# The three scenes, the photo schedule, their chain and the view.
set(SCENE_SOURCES scenes/opening_logo.cpp scenes/main_section.cpp scenes/photo_schedule.cpp scenes/fitted_picture.cpp scenes/credits.cpp
  scenes/scene_chain.cpp scenes/presentation_state.cpp scenes/frame_grid.cpp scenes/view.cpp)
# The spectrum of the audio layer, in every build.
set(SPECTRUM_SOURCES platform/bass/spectrum.cpp)
# The audio layer's calls on the program's own decoders and SDL's output, in
# the native builds (Linux adds its PulseAudio output, Windows says it has none).
set(AUDIO_LAYER_SOURCES platform/bass/bass.cpp platform/bass/decoded_stream.cpp platform/bass/decode_channel.cpp
  platform/bass/music_decoder.cpp platform/bass/mp3_decoder.cpp platform/bass/sndfile_decoder.cpp
  platform/bass/pcm_source.cpp platform/bass/play_clock.cpp platform/bass/playback.cpp platform/bass/sdl_output.cpp)

foreach(list SHELL_SOURCES PREVIEW_SOURCES SHOW_RELOAD_SOURCES COMMAND_LINE_SOURCES MUSIC_CLOCK_SOURCES DATA_FOLDER_SOURCES SHOW_SOURCES SHOW_CHECK_SOURCES MUSIC_SOURCES PICTURE_AREA_SOURCES PICTURE_DECODING_SOURCES
             GRAPHICS_SOURCES SCENE_SOURCES SPECTRUM_SOURCES AUDIO_LAYER_SOURCES)
  list(TRANSFORM ${list} PREPEND ${PROGRAM_ROOT}/)
endforeach()
