# A module's headers are included as "module/file.h", and only by the
# targets that link it: the target publishes a folder of the build tree that
# holds a link to its own source folder and nothing else.
function(publish_module target module)
  set(dir ${CMAKE_BINARY_DIR}/module-includes/${target})
  get_filename_component(parent ${dir}/${module} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${dir}/${module})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${module} ${dir}/${module} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${dir})
endfunction()
