# What may include what in src/ (run as a test: cmake -DSOURCE_DIR=<src> -P check_layering.cmake):
#   core/    the C++ standard library and the platform's headers only: no Qt, nothing of editor/ or cli/;
#            inside it, storage/ (the file system) knows nothing of config/ (the file's rules), and of
#            config/ only the bridge between them (config_file.h, config_file.cpp) uses storage/; text/ uses
#            nothing else of the core, and timer/ (schedule expressions) only text/;
#   cli/     its own headers and the core's: no Qt, nothing of editor/;
#   editor/  its own headers, the core's and Qt: nothing of cli/.
# Every quoted include must name a header of the including library or of one it may use, and no header path
# may stand in both core/ and editor/, where an include could not tell which one it means.
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(allowed_core core)
set(allowed_cli cli core)
set(allowed_editor editor core)
set(problems "")

foreach(library core cli editor)
  file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}/${library} ${SOURCE_DIR}/${library}/*.h ${SOURCE_DIR}/${library}/*.cpp)
  foreach(source ${sources})
    file(STRINGS ${SOURCE_DIR}/${library}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    get_filename_component(source_folder ${SOURCE_DIR}/${library}/${source} DIRECTORY)
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*$" "\\1" header "${line}")
      if(NOT library STREQUAL "editor" AND header MATCHES "^Q[A-Za-z]*(/|$)")
        list(APPEND problems "${library}/${source}: includes Qt (<${header}>)")
        continue()
      endif()
      if(NOT line MATCHES "\"")
        continue()
      endif()
      if(library STREQUAL "core")
        if(source MATCHES "^storage/" AND header MATCHES "^config/")
          list(APPEND problems "core/${source}: includes \"${header}\": storage/ knows nothing of config/")
        elseif(source MATCHES "^config/" AND NOT source MATCHES "^config/config_file\\.(h|cpp)$" AND header MATCHES "^storage/")
          list(APPEND problems "core/${source}: includes \"${header}\": only config/config_file uses storage/")
        elseif(source MATCHES "^text/" AND header MATCHES "^(config|storage|timer)/")
          list(APPEND problems "core/${source}: includes \"${header}\": text/ uses nothing else of the core")
        elseif(source MATCHES "^timer/" AND header MATCHES "^(config|storage)/")
          list(APPEND problems "core/${source}: includes \"${header}\": timer/ uses only text/")
        endif()
      endif()
      set(found "")
      if(EXISTS ${source_folder}/${header} AND NOT IS_DIRECTORY ${source_folder}/${header})
        set(found ${library})
      endif()
      foreach(root ${allowed_${library}})
        if(NOT found AND EXISTS ${SOURCE_DIR}/${root}/${header})
          set(found ${root})
        endif()
      endforeach()
      if(NOT found)
        foreach(root core cli editor)
          if(EXISTS ${SOURCE_DIR}/${root}/${header})
            set(found "${root} (not allowed)")
          endif()
        endforeach()
        list(APPEND problems "${library}/${source}: includes \"${header}\" from ${found}, outside what ${library}/ may use")
      endif()
    endforeach()
  endforeach()
endforeach()

file(GLOB_RECURSE core_headers RELATIVE ${SOURCE_DIR}/core ${SOURCE_DIR}/core/*.h)
foreach(header ${core_headers})
  if(EXISTS ${SOURCE_DIR}/editor/${header})
    list(APPEND problems "core/${header} and editor/${header}: the same include path names two headers")
  endif()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "The layering of src/ is broken:\n  ${text}")
endif()
message(STATUS "Layering of src/ holds: core/ uses no Qt and nothing above it, its storage/ nothing of config/, "
               "its config/ storage/ only in config_file, its text/ nothing else and its timer/ only text/; cli/ and "
               "editor/ use only the core")
