# Source lists of the shared code beside its parts (the engine in dsp/, the widget library in
# widgets/: see CorvaneParts.cmake).
file(GLOB_RECURSE CORVANE_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/processor/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/processor/*.h
    ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.h
    ${CMAKE_CURRENT_SOURCE_DIR}/ui/panels/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ui/panels/*.h
    ${CMAKE_CURRENT_SOURCE_DIR}/ui/pages/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ui/pages/*.h)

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
