# One static library per source folder. Sources are globbed so that a new file
# in a folder joins its library without editing the build.
function(tovel_library name)
  cmake_parse_arguments(ARG "NO_PCH" "" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(FILTER _src INCLUDE REGEX ".*\\.cpp$")
  if(_src)
    file(GLOB _all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
         ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    # Record the file list in a configured file, so that a new Q_OBJECT
    # header re-runs moc's scan in an existing build directory.
    file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}_sources.cmake CONTENT "# ${_all}\n")
    include(${CMAKE_CURRENT_BINARY_DIR}/${name}_sources.cmake)
    add_library(${name} STATIC ${_all})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    # The calendar engine is plain C++: no Qt headers for it.
    if(NOT ARG_NO_PCH)
      tovel_library_pch(${name})
    endif()
  else()
    # A folder whose subsystem is not written yet still takes part in the
    # dependency graph.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# One test executable per test folder, from every *.cpp in it. The files
# named *_pictures.cpp take pictures for a person to look at: they are not
# tests, and go with the folder's other files (its fixtures) into a tool of
# their own, <folder>_pictures in place of <folder>_tests, built on request
# (the target "pictures" builds every one; scripts/pictures.sh runs them).
function(tovel_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT _src)
    return()
  endif()
  set(_pictures ${_src})
  list(FILTER _pictures INCLUDE REGEX "_pictures\\.cpp$")
  list(FILTER _src EXCLUDE REGEX "_pictures\\.cpp$")
  add_executable(${name} ${_src})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} tovel_testsupport
                        GTest::gtest GTest::gmock)
  tovel_tests_pch(${name})
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    # One value per property: a list here would be split into separate
    # properties on its way into the generated test script.
    PROPERTIES ENVIRONMENT "TOVEL_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
               ENVIRONMENT_MODIFICATION "QT_QPA_PLATFORM=set:offscreen"
    DISCOVERY_TIMEOUT 60)
  if(_pictures)
    string(REGEX REPLACE "_tests$" "" _tool ${name})
    set(_helpers ${_src})
    list(FILTER _helpers EXCLUDE REGEX "_test\\.cpp$")
    add_executable(${_tool}_pictures EXCLUDE_FROM_ALL ${_helpers} ${_pictures})
    target_link_libraries(${_tool}_pictures PRIVATE ${ARG_DEPS} tovel_testsupport
                          GTest::gtest GTest::gmock)
    tovel_tests_pch(${_tool}_pictures)
    if(NOT TARGET pictures)
      add_custom_target(pictures)
    endif()
    add_dependencies(pictures ${_tool}_pictures)
  endif()
endfunction()
