# Helpers that every library, test executable and benchmark of Skemo goes through, so that warnings,
# include roots and ctest labels are the same everywhere.

set(SKEMO_WARNINGS -Wall -Wextra -Wconversion)

# skemo_add_library(<name> FOLDER <folder> SOURCES <files...> [DEPS <targets...>] [PRIVATE_DEPS <targets...>])
# Makes the static library skemo_<name> from files given relative to <folder>. Headers are included from the
# repository root ("platform/geometry/Rect.h"), so the folder of every include names its layer.
function(skemo_add_library name)
    cmake_parse_arguments(ARG "" "FOLDER" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
    set(files)
    foreach(src IN LISTS ARG_SOURCES)
        list(APPEND files "${PROJECT_SOURCE_DIR}/${ARG_FOLDER}/${src}")
    endforeach()
    add_library(skemo_${name} STATIC ${files})
    target_include_directories(skemo_${name} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_compile_options(skemo_${name} PRIVATE ${SKEMO_WARNINGS})
    target_link_libraries(skemo_${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# skemo_add_tests(<name> LABEL <label> SOURCES <files...> [DEPS <targets...>])
# One GoogleTest executable per library, tests/<name>/, whose tests carry the ctest label <label>.
function(skemo_add_tests name)
    cmake_parse_arguments(ARG "" "LABEL" "SOURCES;DEPS" ${ARGN})
    set(files)
    foreach(src IN LISTS ARG_SOURCES)
        list(APPEND files "${PROJECT_SOURCE_DIR}/tests/${name}/${src}")
    endforeach()
    add_executable(tests_${name} ${files})
    target_compile_options(tests_${name} PRIVATE ${SKEMO_WARNINGS})
    target_include_directories(tests_${name} PRIVATE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(tests_${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main Threads::Threads)
    gtest_discover_tests(tests_${name}
        DISCOVERY_MODE PRE_TEST
        WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
        PROPERTIES LABELS "${ARG_LABEL}")
    # The discovery splits a list given among its PROPERTIES, so only the first variable would arrive. The
    # environment is set instead by a file ctest reads after the discovered tests, over their list.
    set(environment_file "${CMAKE_CURRENT_BINARY_DIR}/tests_${name}_environment.cmake")
    file(WRITE "${environment_file}"
         "if(tests_${name}_TESTS)\n"
         "  set_tests_properties(\${tests_${name}_TESTS} PROPERTIES ENVIRONMENT "
         "\"SKEMO_RESOURCES=${SKEMO_RESOURCE_DIR};SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy\")\n"
         "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${environment_file}")
endfunction()

# skemo_add_bench(<name> SOURCES <files...> [DEPS <targets...>])
# A Google Benchmark executable bench_<name> from bench/<name>/; `make bench` runs every one of them.
function(skemo_add_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    set(files)
    foreach(src IN LISTS ARG_SOURCES)
        list(APPEND files "${PROJECT_SOURCE_DIR}/bench/${name}/${src}")
    endforeach()
    add_executable(bench_${name} ${files})
    target_compile_options(bench_${name} PRIVATE ${SKEMO_WARNINGS})
    target_include_directories(bench_${name} PRIVATE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(bench_${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
    set_property(GLOBAL APPEND PROPERTY SKEMO_BENCHES bench_${name})
endfunction()
