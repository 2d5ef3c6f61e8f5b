# Runs the template generator afresh and compares what it writes with the templates of the resource folder:
# the same code must give the same bytes, or rebuilding would churn every installed template.
#   cmake -DGENERATOR=... -DRESOURCES=... -DWORK=... -P CheckDeterministic.cmake
file(REMOVE_RECURSE "${WORK}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "SKEMO_RESOURCES=${RESOURCES}"
                        "${GENERATOR}" "${WORK}/out" "${WORK}/scratch"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the generator failed: ${result}")
endif()
file(GLOB made RELATIVE "${WORK}/out" "${WORK}/out/*")
file(GLOB built RELATIVE "${RESOURCES}/2.1" "${RESOURCES}/2.1/*")
list(SORT made)
list(SORT built)
if(NOT made STREQUAL built)
    message(FATAL_ERROR "the generator made [${made}] but the resource folder holds [${built}]")
endif()
foreach(file IN LISTS made)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK}/out/${file}" "${RESOURCES}/2.1/${file}"
                    RESULT_VARIABLE different)
    if(different)
        message(FATAL_ERROR "${file} differs from one run of the generator to the next")
    endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
