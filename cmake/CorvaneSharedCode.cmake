# Programs beside the plug-in (tests, tools) link the shared-code library and see the same headers
# and definitions, without compiling the framework again. The calling folder is on the include path.
function(corvane_link_shared_code target)
    target_link_libraries(${target} PRIVATE Corvane)
    target_include_directories(${target} PRIVATE
        $<TARGET_PROPERTY:Corvane,INCLUDE_DIRECTORIES>
        ${CMAKE_CURRENT_SOURCE_DIR})
    target_compile_definitions(${target} PRIVATE
        $<TARGET_PROPERTY:Corvane,COMPILE_DEFINITIONS>)
endfunction()
