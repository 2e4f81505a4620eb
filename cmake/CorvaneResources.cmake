include(${CMAKE_CURRENT_LIST_DIR}/EmbeddedData.cmake)

# Embedded resources: the program's own (presets, manifest, previews, logo) under BinaryData.
function(corvane_add_embedded_resources target)
    file(GLOB_RECURSE resource_files CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/presets/*.xml
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/presets/*.json
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/previews/*.png
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/logo/*)
    if(resource_files)
        corvane_embed_files(${target} CorvaneBinaryData BinaryData BinaryData.h ${resource_files})
    endif()
endfunction()
