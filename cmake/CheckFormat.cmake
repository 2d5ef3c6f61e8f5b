# Fails when a C++ source or header of the tree differs from what clang-format makes of it with the
# repository's .clang-format, and names every such file, so that formatting never drifts between changes.
# Run as: cmake -DROOT=<repository> [-DCLANG_FORMAT=<program>] -P CheckFormat.cmake
if(NOT CLANG_FORMAT)
    find_program(CLANG_FORMAT NAMES clang-format clang-format-14)
endif()
if(NOT CLANG_FORMAT)
    message(FATAL_ERROR "clang-format is not installed (scripts/install-deps installs it)")
endif()

include("${CMAKE_CURRENT_LIST_DIR}/TreeSources.cmake")

# One run over every file: clang-format names each file that differs in its warnings.
execute_process(COMMAND "${CLANG_FORMAT}" --dry-run --Werror --style=file ${files}
                WORKING_DIRECTORY "${ROOT}" RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE report)
set(unformatted)
if(NOT rc EQUAL 0)
    string(REGEX MATCHALL "[^\n]*: (error|warning): code should be clang-formatted" lines "${report}")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE ":[0-9]+:[0-9]+: (error|warning):.*" "" f "${line}")
        list(APPEND unformatted "${f}")
    endforeach()
    list(REMOVE_DUPLICATES unformatted)
    if(NOT unformatted)
        message(FATAL_ERROR "clang-format failed:\n${report}")
    endif()
endif()

if(unformatted)
    list(JOIN unformatted "\n  " shown)
    message(FATAL_ERROR "these files are not formatted (run: clang-format -i FILE):\n  ${shown}")
endif()
list(LENGTH files count)
message(STATUS "${count} files formatted as .clang-format says")
