include_guard(GLOBAL)

# Embeds files into a binary-data library of its own and links it to a target. JUCE regenerates the
# data only when the list of files changes, so the edited files are made dependencies as well.
function(corvane_embed_files target data_target namespace header)
    set(files ${ARGN})
    juce_add_binary_data(${data_target} NAMESPACE ${namespace} HEADER_NAME ${header} SOURCES ${files})
    set_target_properties(${data_target} PROPERTIES POSITION_INDEPENDENT_CODE TRUE)
    add_custom_command(OUTPUT
        ${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_${data_target}/JuceLibraryCode/BinaryData1.cpp
        APPEND DEPENDS ${files})
    target_link_libraries(${target} PUBLIC ${data_target})
endfunction()
