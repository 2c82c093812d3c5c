# Sources are compiled eight to a unit: the Qt and test headers, parsed once per unit instead of
# once per file, are most of the build's time. File-local names (anonymous namespaces, statics)
# must therefore be unique within a folder. NO_UNITY keeps a target's files apart.
# The units are written here rather than by CMake's own unity build: they include each source by
# its path from the checkout, which keeps the checkout's folder out of the preprocessed text, so a
# clone in another folder finds its units in the compiler cache.
option(LIBRARY_UNITY "Compile each folder's sources in batches" ON)

function(library_unity target no_unity)
  if(LIBRARY_UNITY AND NOT no_unity)
    # Deferred to the end of the configuration, since rooms add their sources after the module;
    # a deferred call reads its arguments when it runs, hence the name spelt out here.
    cmake_language(EVAL CODE
      "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL library_write_units [[${target}]])")
  endif()
endfunction()

function(library_write_units target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(binary_dir ${target} BINARY_DIR)
  set(others ${sources})
  list(FILTER others EXCLUDE REGEX "\\.cpp$")
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  set(units "")
  set(content "")
  set(count 0)
  list(LENGTH sources total)
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${source})
    string(APPEND content "#include \"${rel}\"\n")
    math(EXPR count "${count} + 1")
    math(EXPR left "${total} - ${count}")
    math(EXPR full "${count} % 8")
    if(full EQUAL 0 OR left EQUAL 0)
      list(LENGTH units index)
      set(unit ${binary_dir}/${target}_units/unit_${index}.cpp)
      file(GENERATE OUTPUT ${unit} CONTENT "${content}")
      list(APPEND units ${unit})
      set(content "")
    endif()
  endforeach()
  # The root is searched for quoted includes only, after the including file's folder; no source
  # includes a path that starts with one of the root's folders.
  set_source_files_properties(${units} TARGET_DIRECTORY ${target} PROPERTIES
                              GENERATED ON COMPILE_OPTIONS "-iquote;${CMAKE_SOURCE_DIR}")
  # The units take the sources' place in this target alone. A source's own properties belong to
  # its folder: marking the sources header-only there would leave another target built from the
  # same files in that folder with nothing to compile.
  set_property(TARGET ${target} PROPERTY SOURCES ${others} ${units})
endfunction()

# library_module(<name> [DEPS <targets>...])
# The sources of the current folder (not its subfolders) become one static library.
# Include paths are rooted at src/, so code includes "platform/text/Gbk.h".
function(library_module name)
  cmake_parse_arguments(M "NO_UNITY" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${M_DEPS})
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  # Resources without their files' times (the first format has none): a fresh clone's resource
  # unit then matches the compiler cache.
  set_target_properties(${name} PROPERTIES AUTORCC_OPTIONS "--format-version;1")
  library_unity(${name} "${M_NO_UNITY}")
endfunction()

# library_room(<target>)
# The sources of the current folder join <target>, the library of a folder above: the files of one
# class kept in rooms by job, which no cut into separate libraries could keep apart.
function(library_room target)
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  target_sources(${target} PRIVATE ${sources})
endfunction()

math(EXPR LIBRARY_TEST_TIMEOUT "300 * ${LIBRARY_TEST_TIME_FACTOR}")

# Qt's xcb platform plugin, which the tests under X need (scripts/under-x looks for it).
set(LIBRARY_QT_XCB "")
if(NOT TARGET Qt6::QXcbIntegrationPlugin AND Qt6Gui_DIR)
  find_package(Qt6QXcbIntegrationPlugin CONFIG QUIET PATHS "${Qt6Gui_DIR}" NO_DEFAULT_PATH)
endif()
if(TARGET Qt6::QXcbIntegrationPlugin)
  set(LIBRARY_QT_XCB "$<TARGET_FILE:Qt6::QXcbIntegrationPlugin>")
endif()

# library_shown_tests(<test> <shards> <environment> <labels> <command>...)
# A test program run on an X display of its own (scripts/under-x), in <shards> parts when more than one.
function(library_shown_tests test shards environment labels)
  if(NOT shards)
    set(shards 1)
  endif()
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    set(entry ${test})
    set(shard_environment "")
    if(shards GREATER 1)
      math(EXPR shown "${index} + 1")
      set(entry ${test}_${shown}of${shards})
      set(shard_environment ";GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
    endif()
    add_test(NAME ${entry} COMMAND ${CMAKE_SOURCE_DIR}/scripts/under-x ${ARGN})
    set_tests_properties(${entry} PROPERTIES ENVIRONMENT "${environment}${shard_environment}"
      LABELS "${labels}" SKIP_RETURN_CODE 77 TIMEOUT ${LIBRARY_TEST_TIMEOUT})
  endforeach()
endfunction()

# library_tests(<name> [SHARDS <n>] [UNDER_X <gtest filter> [X_SHARDS <n>]]
#               [UNDER_IME <gtest filter> [IME_SHARDS <n>]] [DEPS <targets>...])
# The *.cpp of the current tests folder become one GoogleTest program registered with ctest.
# SHARDS splits a long program into n ctest tests, <name>_<i>of<n>, each running every n-th test
# of the same binary in a process of its own (googletest's sharding), so ctest runs them at once
# and no single program bounds the suite.
# UNDER_X runs the tests the filter picks (those that press keys) once more on the xcb platform,
# on an X display of their own (scripts/under-x), as <name>_x11 with the label x11: the key scheme
# there is the one users meet, not the offscreen platform's; X_SHARDS splits them as SHARDS does,
# into <name>_x11_<i>of<n>.
# UNDER_IME runs the tests the filter picks (those that type Chinese) on X with a real input method
# of their own (scripts/under-ibus), as <name>_ime with the labels x11 and ime; IME_SHARDS splits
# them as SHARDS does, into <name>_ime_<i>of<n>, each on a display and input method of its own.
function(library_tests name)
  cmake_parse_arguments(M "NO_UNITY" "SHARDS;UNDER_X;X_SHARDS;UNDER_IME;IME_SHARDS" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE test_support ${M_DEPS})
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  library_unity(${name} "${M_NO_UNITY}")
  set(environment "QT_QPA_PLATFORM=offscreen;LIBRARY_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  set(shown_environment "QT_QPA_PLATFORM=xcb;LIBRARY_SOURCE_DIR=${CMAKE_SOURCE_DIR};LIBRARY_QT_XCB=${LIBRARY_QT_XCB}")
  if(M_UNDER_X)
    library_shown_tests(${name}_x11 "${M_X_SHARDS}" "${shown_environment}" "x11"
                        $<TARGET_FILE:${name}> --gtest_filter=${M_UNDER_X})
  endif()
  if(M_UNDER_IME)
    library_shown_tests(${name}_ime "${M_IME_SHARDS}" "${shown_environment}" "x11;ime"
                        ${CMAKE_SOURCE_DIR}/scripts/under-ibus $<TARGET_FILE:${name}> --gtest_filter=${M_UNDER_IME})
  endif()
  if(NOT M_SHARDS OR M_SHARDS LESS 2)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT ${LIBRARY_TEST_TIMEOUT})
    return()
  endif()
  math(EXPR last "${M_SHARDS} - 1")
  foreach(index RANGE ${last})
    math(EXPR shown "${index} + 1")
    set(shard ${name}_${shown}of${M_SHARDS})
    add_test(NAME ${shard} COMMAND ${name})
    set_tests_properties(${shard} PROPERTIES
      ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${M_SHARDS};GTEST_SHARD_INDEX=${index}"
      TIMEOUT ${LIBRARY_TEST_TIMEOUT})
  endforeach()
endfunction()
