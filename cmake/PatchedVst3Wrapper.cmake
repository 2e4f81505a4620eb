# The VST3 plug-in compiles the framework's VST3 wrapper with one mend, kept as a patch beside this
# file. The wrapper trusts what it finds in the private-data trailer at the end of a host's state: a
# damaged or crafted size made it read outside the state and crashed the host, and its private data
# (the host's bypass) went to the framework's value tree reader, which trusts every count it finds: a
# few dozen crafted bytes took gigabytes or minutes. Patched, it takes the trailer only when that size
# fits inside the state, takes the private data only when it is one of the two encodings it writes
# itself (bypass on or off; any other leaves the bypass as it was), sets that bypass only once the
# processor has taken its part of the state, and answers a state the processor refused with
# kResultFalse. The system's framework stays as it is: the wrapper is copied into the build folder,
# patched there, and the VST3 target compiles that copy. When the framework checks the size
# itself, drop that check; when its value tree reader refuses counts beyond the bytes that remain and
# bounds its nesting, drop the comparison. With nothing left of the patch, drop it and this file.

set(CORVANE_VST3_WRAPPER_PATCH ${CMAKE_CURRENT_LIST_DIR}/patches/juce_VST3_Wrapper.patch)

function(corvane_patch_vst3_wrapper)
    set(client ${JUCE_MODULES_DIR}/juce_audio_plugin_client)
    set(staging ${PROJECT_BINARY_DIR}/patched-framework/staging)
    set(patched ${PROJECT_BINARY_DIR}/patched-framework/juce_audio_plugin_client)
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${CORVANE_VST3_WRAPPER_PATCH} ${client}/VST3/juce_VST3_Wrapper.cpp)

    find_program(CORVANE_PATCH_PROGRAM patch REQUIRED)

    # The framework's files have Windows line ends and the patch has Unix ones: the copy is patched in
    # Unix form (the compiler takes either).
    file(REMOVE_RECURSE ${staging})
    foreach(source juce_audio_plugin_client_VST3.cpp VST3/juce_VST3_Wrapper.cpp)
        file(READ ${client}/${source} text)
        string(REPLACE "\r\n" "\n" text "${text}")
        file(WRITE ${staging}/${source} "${text}")
    endforeach()

    execute_process(COMMAND ${CORVANE_PATCH_PROGRAM} --batch --forward --silent -p1 -i ${CORVANE_VST3_WRAPPER_PATCH}
                    WORKING_DIRECTORY ${staging}
                    RESULT_VARIABLE failed
                    OUTPUT_VARIABLE output
                    ERROR_VARIABLE output)
    if(failed)
        message(FATAL_ERROR "The VST3 wrapper patch does not apply to ${client}:\n${output}")
    endif()

    file(MAKE_DIRECTORY ${patched}/VST3)
    # Written only when changed, so that a new configure does not rebuild the wrapper.
    foreach(source juce_audio_plugin_client_VST3.cpp VST3/juce_VST3_Wrapper.cpp)
        file(COPY_FILE ${staging}/${source} ${patched}/${source} ONLY_IF_DIFFERENT)
    endforeach()
    # The wrapper includes its neighbours by relative path.
    file(CREATE_LINK ${client}/utility ${patched}/utility SYMBOLIC)

    get_target_property(sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
    list(TRANSFORM sources REPLACE "^.*/juce_audio_plugin_client_VST3\\.cpp$" "${patched}/juce_audio_plugin_client_VST3.cpp")
    set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES ${sources})
endfunction()

corvane_patch_vst3_wrapper()
