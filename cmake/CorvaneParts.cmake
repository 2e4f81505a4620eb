# The engine, the widget library, the processor and the editor as parts of their own. Each compiles
# with exactly the flags and definitions of the shared code (so its machine code is the same), but
# sees only its own folder of the repository and the folders of the parts it links: a processor
# source that includes an editor header does not build. Their objects go into the shared-code
# library, so the framework stays compiled once and every deliverable links as before.

# An include root holding only the named folders of the repository, as links.
function(corvane_make_include_root root)
    file(MAKE_DIRECTORY ${root})
    foreach(folder IN LISTS ARGN)
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endforeach()
endfunction()

# Compiles target exactly as the shared-code target compiles (include path without the repository's
# root, definitions, options, code generation), so that its machine code is the same. With MODULES,
# the framework's folder leaves the include path for a root holding only the named modules: a header
# of any other module (the GUI's, say) does not build.
function(corvane_compile_like_shared_code target shared)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "MODULES")
    set(excluded "^${PROJECT_SOURCE_DIR}/?$")
    if(arg_MODULES)
        set(excluded "${excluded}|^${JUCE_MODULES_DIR}(/|$)")
    endif()
    target_include_directories(${target} PRIVATE
        "$<FILTER:$<TARGET_PROPERTY:${shared},INCLUDE_DIRECTORIES>,EXCLUDE,${excluded}>")
    if(arg_MODULES)
        set(modules_root ${PROJECT_BINARY_DIR}/include-roots/${target}-framework)
        file(MAKE_DIRECTORY ${modules_root})
        foreach(module IN LISTS arg_MODULES)
            file(CREATE_LINK ${JUCE_MODULES_DIR}/${module} ${modules_root}/${module} SYMBOLIC)
        endforeach()
        target_include_directories(${target} PRIVATE ${modules_root})
    endif()
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:${shared},COMPILE_DEFINITIONS>)
    target_compile_options(${target} PRIVATE $<TARGET_PROPERTY:${shared},COMPILE_OPTIONS>)
    foreach(property POSITION_INDEPENDENT_CODE VISIBILITY_INLINES_HIDDEN CXX_VISIBILITY_PRESET)
        get_target_property(value ${shared} ${property})
        if(NOT value STREQUAL "value-NOTFOUND")
            set_target_properties(${target} PROPERTIES ${property} "${value}")
        endif()
    endforeach()
endfunction()

# part: the target; shared: the shared-code target; folder: the part's own folder (with its
# subfolders); MODULES: the framework modules it may see (all when none are named). A part that
# links another sees that part's folder too.
function(corvane_add_part part shared folder)
    file(GLOB_RECURSE part_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    add_library(${part} OBJECT ${part_sources})
    set(root ${PROJECT_BINARY_DIR}/include-roots/${part})
    corvane_make_include_root(${root} ${folder})
    corvane_compile_like_shared_code(${part} ${shared} ${ARGN})
    target_include_directories(${part} PRIVATE ${root} INTERFACE ${root})
    target_sources(${shared} PRIVATE $<TARGET_OBJECTS:${part}>)
endfunction()

# The framework's objects for the named modules, as the shared-code target compiled them: a program
# that links these and a part uses no more of the framework, and compiles none of it again.
function(corvane_framework_objects out shared)
    list(JOIN ARGN "|" modules)
    set(${out} "$<FILTER:$<TARGET_OBJECTS:${shared}>,INCLUDE,/(${modules})/[^/]*\\.cpp\\.o(bj)?$>" PARENT_SCOPE)
endfunction()
