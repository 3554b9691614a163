# zeb_add_test(<name> SOURCES <files...> [LIBS <targets...>] [ENV <VAR=value...>])
#
# A Qt Test program run by CTest on the offscreen platform over the simulated
# SDK, with a home folder of its own so that settings never leak between tests.
function(zeb_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENV" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
    target_link_libraries(${name} PRIVATE Qt5::Test ${ARG_LIBS})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/common)
    add_dependencies(${name} Zkapi64)
    add_test(NAME ${name} COMMAND ${name})
    set(home ${CMAKE_BINARY_DIR}/tests/home/${name})
    set_tests_properties(${name} PROPERTIES
        TIMEOUT 300
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HOME=${home};XDG_CONFIG_HOME=${home}/.config;XDG_DATA_HOME=${home}/.local/share;XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/tests/runtime;KRV_SDK_BIN_64=${ZEB_BIN_DIR};GENICAM_GENTL64_PATH=${ZEB_CTI_DIR};ZEB_TEST_BIN_DIR=${ZEB_BIN_DIR};ZEB_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR};${ZEB_SANITIZER_ENV};${ARG_ENV}")
    file(MAKE_DIRECTORY ${home} ${CMAKE_BINARY_DIR}/tests/runtime)
endfunction()
