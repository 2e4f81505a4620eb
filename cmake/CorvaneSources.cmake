# Source lists of the product. Everything under these folders belongs to the shared code.
file(GLOB_RECURSE CORVANE_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/processor/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/processor/*.h
    ${CMAKE_CURRENT_SOURCE_DIR}/dsp/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/dsp/*.h
    ${CMAKE_CURRENT_SOURCE_DIR}/widgets/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/widgets/*.h
    ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.h)

# Embedded resources: the program's own (presets, manifest, previews, logo) under BinaryData.
function(corvane_add_embedded_resources target)
    file(GLOB_RECURSE resource_files CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/presets/*.xml
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/presets/*.json
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/previews/*.png
        ${CMAKE_CURRENT_SOURCE_DIR}/resources/logo/*)
    if(resource_files)
        juce_add_binary_data(CorvaneBinaryData NAMESPACE BinaryData HEADER_NAME BinaryData.h
            SOURCES ${resource_files})
        set_target_properties(CorvaneBinaryData PROPERTIES POSITION_INDEPENDENT_CODE TRUE)
        # JUCE regenerates the data only when the list of files changes; an edited file must count too.
        add_custom_command(OUTPUT
            ${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_CorvaneBinaryData/JuceLibraryCode/BinaryData1.cpp
            APPEND DEPENDS ${resource_files})
        target_link_libraries(${target} PUBLIC CorvaneBinaryData)
    endif()
endfunction()
