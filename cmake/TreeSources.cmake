# The C++ sources and headers of the tree that the checks read, relative to ROOT and sorted, in `files`.
set(areas app bench controls editor export help model organizer platform recognition tests tools)
set(files)
foreach(area IN LISTS areas)
    file(GLOB_RECURSE found RELATIVE "${ROOT}" "${ROOT}/${area}/*.cpp" "${ROOT}/${area}/*.h")
    list(APPEND files ${found})
endforeach()
list(SORT files)
