# Draws the program's SVG icon into square PNGs at build time, for the window (ui/) and for the
# desktop's icon theme (packaging/), through the small tool ui/icons/rendericon.cpp, which the
# window layer builds.
set(program_icon_svg ${CMAKE_CURRENT_LIST_DIR}/../ui/icons/vt-playlist.svg)

# Adds the rule that draws the icon into the PNG file given, size by size pixels.
function(render_icon size png)
    add_custom_command(OUTPUT ${png}
        COMMAND rendericon ${program_icon_svg} ${size} ${png}
        DEPENDS rendericon ${program_icon_svg}
        COMMENT "Rendering the ${size}x${size} icon"
        VERBATIM)
endfunction()
