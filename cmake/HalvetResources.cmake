# The widget library's own embedded files: six fonts, then the 22 icons, in this order (the
# library reaches them by index and symbol). They live in their own namespace and header so
# they never clash with the program's BinaryData.
set(HALVET_FONT_FILES
    Inter-Regular.otf Inter-Italic.otf Inter-SemiBold.otf Inter-Bold.otf
    Manrope-Regular.ttf Manrope-ExtraBold.ttf)
set(HALVET_ICON_FILES
    chevron-down.svg chevron-left.svg chevron-right.svg copy.svg dice-5.svg folder-open.svg
    info.svg link-2.svg menu.svg pause.svg pencil-line.svg play.svg refresh-ccw.svg save.svg
    search.svg settings.svg shuffle.svg skip-back.svg skip-forward.svg trash.svg
    triangle-alert.svg x.svg)

include(${CMAKE_CURRENT_LIST_DIR}/EmbeddedData.cmake)

function(halvet_add_library_resources target)
    set(files)
    foreach(f IN LISTS HALVET_FONT_FILES)
        list(APPEND files ${CMAKE_CURRENT_SOURCE_DIR}/resources/fonts/${f})
    endforeach()
    foreach(f IN LISTS HALVET_ICON_FILES)
        list(APPEND files ${CMAKE_CURRENT_SOURCE_DIR}/resources/icons/${f})
    endforeach()
    corvane_embed_files(${target} HalvetBinaryData HalvetData HalvetData.h ${files})
endfunction()
