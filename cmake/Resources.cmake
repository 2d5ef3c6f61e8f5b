# The resource folder that the program, the tools and the tests all read: ${PROJECT_BINARY_DIR}/resources.
#
# It is assembled by the target skemo_resources from three sources: every file of the source folder resources/
# (the drawings of resources/pictures/ apart from its manifest), copied one by one so that an edited file is copied
# again; the pictures of resources/pictures/manifest, rendered from their SVG drawings at 1x and 2x by
# tools/make-pictures; and the generated template documents in "2.1/", which our own model code makes at build
# time (tools/make-templates). Generated resources never go into the source tree, so a clean clone builds them
# from scratch and two build trees never share them.
#
# base::resourceDirectory() defaults to this folder (platform/foundation compiles it in) and ctest hands it to
# every test through SKEMO_RESOURCES (cmake/Skemo.cmake), so they all see the same files.

set(SKEMO_SOURCE_RESOURCE_DIR "${PROJECT_SOURCE_DIR}/resources")
set(SKEMO_RESOURCE_DIR "${PROJECT_BINARY_DIR}/resources")

# skemo_add_resources(): defines skemo_resources. Called once from the top-level list, after the generator
# target exists, so that its commands can name it.
function(skemo_add_resources)
    file(GLOB_RECURSE copied RELATIVE "${SKEMO_SOURCE_RESOURCE_DIR}" CONFIGURE_DEPENDS
         "${SKEMO_SOURCE_RESOURCE_DIR}/*")
    # The drawings are the pictures' sources, not resources; the manifest is copied so that the program's tools
    # can list the pictures.
    list(FILTER copied EXCLUDE REGEX "^pictures/")
    list(APPEND copied "pictures/manifest")
    list(SORT copied)
    set(outputs)
    foreach(file IN LISTS copied)
        set(target "${SKEMO_RESOURCE_DIR}/${file}")
        add_custom_command(OUTPUT "${target}"
            COMMAND ${CMAKE_COMMAND} -E copy "${SKEMO_SOURCE_RESOURCE_DIR}/${file}" "${target}"
            DEPENDS "${SKEMO_SOURCE_RESOURCE_DIR}/${file}"
            VERBATIM)
        list(APPEND outputs "${target}")
    endforeach()

    # The renderer keeps a cache of what each PNG was made from and renders only what changed, so it can run
    # whenever any drawing, stylesheet, page, the "Styles" or "Settings Styles" list or its own code (the model it links) changes.
    file(GLOB_RECURSE drawings CONFIGURE_DEPENDS "${SKEMO_SOURCE_RESOURCE_DIR}/pictures/*")
    set(pictures_stamp "${PROJECT_BINARY_DIR}/make-pictures.stamp")
    add_custom_command(OUTPUT "${pictures_stamp}"
        COMMAND $<TARGET_FILE:make-pictures> "${SKEMO_SOURCE_RESOURCE_DIR}/pictures/manifest"
                "${SKEMO_SOURCE_RESOURCE_DIR}" "${SKEMO_RESOURCE_DIR}"
                "${PROJECT_BINARY_DIR}/make-pictures.cache"
        COMMAND ${CMAKE_COMMAND} -E touch "${pictures_stamp}"
        DEPENDS make-pictures ${drawings} "${SKEMO_SOURCE_RESOURCE_DIR}/Styles.plist"
                "${SKEMO_SOURCE_RESOURCE_DIR}/Settings Styles.plist"
        COMMENT "Rendering the pictures"
        VERBATIM)

    # The generator writes every template of the folder afresh, so the folder is emptied first: a template
    # that was renamed or dropped must not linger. Depending on the generator's executable remakes the
    # templates whenever the model, document or editor code it links changes; depending on the copied files
    # lets it read the style lists it draws the thumbnails with.
    set(templates "${SKEMO_RESOURCE_DIR}/2.1")
    set(stamp "${PROJECT_BINARY_DIR}/make-templates.stamp")
    add_custom_command(OUTPUT "${stamp}"
        COMMAND ${CMAKE_COMMAND} -E rm -rf "${templates}"
        COMMAND ${CMAKE_COMMAND} -E env "SKEMO_RESOURCES=${SKEMO_RESOURCE_DIR}"
                $<TARGET_FILE:make-templates> "${templates}" "${PROJECT_BINARY_DIR}/make-templates-work"
        COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
        DEPENDS make-templates ${outputs}
        COMMENT "Making the template documents"
        VERBATIM)
    add_custom_target(skemo_resources ALL DEPENDS ${outputs} "${pictures_stamp}" "${stamp}")

    # What reads the resources at run time waits for them, also when it is built on its own.
    foreach(reader IN ITEMS skemo skemo-tool tests_document tests_pictures)
        if(TARGET ${reader})
            add_dependencies(${reader} skemo_resources)
        endif()
    endforeach()
endfunction()
