# The program's own sources, module by module: one list that every build
# (native, browser, Windows) uses. Each build adds its own platform layer
# beside them. The native build makes each module a library of its own
# (the CMakeLists.txt in its folder); the browser and Windows builds compile
# them into one program.
set(PROGRAM_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
include(${CMAKE_CURRENT_LIST_DIR}/version.cmake)
add_compile_definitions(DWIP_THIS_VERSION="${DWIP_THIS_VERSION}")

# base/: music time, messages, the steady clock, what stands at a path.
set(BASE_SOURCES base/decimal.cpp base/music_time.cpp base/log.cpp base/file_kind.cpp base/file_stamp.cpp base/utf8.cpp)
# audio/: the audio library's calls on the program's own decoders and SDL's
# output, in the native builds (Linux adds its PulseAudio output, Windows
# says it has none); the spectrum in every build.
set(SPECTRUM_SOURCES audio/spectrum.cpp)
set(AUDIO_SOURCES audio/bass.cpp audio/decoded_stream.cpp audio/decode_channel.cpp
  audio/music_decoder.cpp audio/mp3_decoder.cpp audio/sndfile_decoder.cpp audio/av_decoder.cpp audio/av_library.cpp
  audio/music_pcm.cpp audio/music_tags.cpp audio/play_clock.cpp audio/playback.cpp audio/sdl_output.cpp)
set(PULSE_OUTPUT_SOURCES audio/pulse_output.cpp)
# show/: the show model, the built-in show, show files (TOML, read with
# toml++'s header-only form from Debian's package, in every build), and
# where the data folder is found.
set(SHOW_SOURCES show/show.cpp show/frame_shape.cpp show/built_in_show.cpp show/show_schema.cpp show/show_file.cpp show/ascii_toml.cpp
  show/data_folder.cpp)
set(TOML_INCLUDE_DIR /usr/include/toml++)
# A show checked whole against the files it names (the native builds).
set(SHOW_CHECK_SOURCES show/show_check.cpp)
# text/: text shaped by HarfBuzz and drawn by FreeType into a picture.
set(TEXT_SOURCES text/text_picture.cpp)
# pictures/: how large each picture is kept and its pixels premultiplied or
# blurred, whoever decodes it; decoding by
# the program itself (the browser decodes its own); the texture set and the
# uploads.
set(PICTURE_AREA_SOURCES pictures/picture_area.cpp pictures/texture_pixels.cpp)
set(PICTURE_DECODING_SOURCES pictures/picture_decoder.cpp pictures/jpeg_picture.cpp pictures/png_picture.cpp
  pictures/picture_pixels.cpp pictures/picture_loader.cpp)
set(TEXTURE_SOURCES pictures/texture_set.cpp pictures/picture_upload.cpp)
# media/: the music started and its clock sampled every frame; the
# off-screen target and the fixed drawing state.
set(MUSIC_CLOCK_SOURCES media/music_clock.cpp)
set(MUSIC_SOURCES media/music.cpp)
set(GRAPHICS_SOURCES media/graphics_setup.cpp)
# scenes/: the three scenes, the photo schedule, their chain and the view.
set(SCENE_SOURCES scenes/opening_logo.cpp scenes/main_section.cpp scenes/photo_schedule.cpp scenes/photo_looks.cpp scenes/backdrop.cpp scenes/fitted_picture.cpp
  scenes/credits.cpp scenes/show_words.cpp scenes/scene_chain.cpp scenes/presentation_state.cpp scenes/frame_grid.cpp scenes/view.cpp)
# app/: the window and its title, the frame loop and its timer, the maker's
# controls, the show read again on change (the native builds; the browser
# reads it with its page), and the command line.
set(RENDER_WINDOW_SOURCES app/render_window.cpp app/window_title.cpp)
set(SHELL_SOURCES app/entry.cpp app/frame_timer.cpp)
set(PREVIEW_SOURCES app/preview.cpp)
set(SHOW_RELOAD_SOURCES app/show_reload.cpp)
set(COMMAND_LINE_SOURCES app/command_line.cpp)

foreach(list BASE_SOURCES SPECTRUM_SOURCES AUDIO_SOURCES PULSE_OUTPUT_SOURCES SHOW_SOURCES SHOW_CHECK_SOURCES TEXT_SOURCES
             PICTURE_AREA_SOURCES PICTURE_DECODING_SOURCES TEXTURE_SOURCES MUSIC_CLOCK_SOURCES MUSIC_SOURCES
             GRAPHICS_SOURCES SCENE_SOURCES RENDER_WINDOW_SOURCES SHELL_SOURCES PREVIEW_SOURCES SHOW_RELOAD_SOURCES
             COMMAND_LINE_SOURCES)
  list(TRANSFORM ${list} PREPEND ${PROGRAM_ROOT}/)
endforeach()
