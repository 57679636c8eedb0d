# The application's icons, drawn at build time from our own SVG: the hicolor
# theme sizes the package installs, and the bundle icons the archive carries
# under icons/ (the host takes the window icon from there).
set(CARVELLE_APP_ID "${CARVELLE_IDENTIFIER}")
set(CARVELLE_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(CARVELLE_ICON_DIR ${CMAKE_BINARY_DIR}/icons)

# The small sizes come from a drawing on the pixel grid, the rest from the
# full drawing.
find_program(RSVG_CONVERT rsvg-convert)
find_program(ICOTOOL icotool)
if(NOT RSVG_CONVERT OR NOT ICOTOOL)
  message(FATAL_ERROR "rsvg-convert (librsvg2-bin) and icotool (icoutils) draw the icons: run scripts/bootstrap.sh")
endif()
set(CARVELLE_ICON_SVG ${CARVELLE_PACKAGING_DIR}/icons/carvelle.svg)
set(CARVELLE_ICON_SMALL_SVG ${CARVELLE_PACKAGING_DIR}/icons/carvelle-small.svg)
set(CARVELLE_HICOLOR_SIZES 16 24 32 48 64 128 256)

function(carvelle_render_icon output size)
  if(size LESS 32)
    set(source ${CARVELLE_ICON_SMALL_SVG})
  else()
    set(source ${CARVELLE_ICON_SVG})
  endif()
  get_filename_component(folder ${output} DIRECTORY)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --format=png --output=${output} ${source}
    DEPENDS ${source}
    VERBATIM)
endfunction()

set(CARVELLE_HICOLOR_PNGS "")
foreach(size ${CARVELLE_HICOLOR_SIZES})
  set(png ${CARVELLE_ICON_DIR}/hicolor/${size}x${size}/apps/${CARVELLE_APP_ID}.png)
  carvelle_render_icon(${png} ${size})
  list(APPEND CARVELLE_HICOLOR_PNGS ${png})
  set(CARVELLE_ICON_${size} ${png})
endforeach()

# The bundle icons.
set(CARVELLE_BUNDLE_DIR ${CARVELLE_ICON_DIR}/bundle)
set(CARVELLE_BUNDLE_ICONS
  ${CARVELLE_BUNDLE_DIR}/32x32.png ${CARVELLE_BUNDLE_DIR}/128x128.png
  ${CARVELLE_BUNDLE_DIR}/128x128@2x.png ${CARVELLE_BUNDLE_DIR}/icon.ico)
add_custom_command(
  OUTPUT ${CARVELLE_BUNDLE_ICONS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CARVELLE_BUNDLE_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${CARVELLE_ICON_32} ${CARVELLE_BUNDLE_DIR}/32x32.png
  COMMAND ${CMAKE_COMMAND} -E copy ${CARVELLE_ICON_128} ${CARVELLE_BUNDLE_DIR}/128x128.png
  COMMAND ${CMAKE_COMMAND} -E copy ${CARVELLE_ICON_256} ${CARVELLE_BUNDLE_DIR}/128x128@2x.png
  COMMAND ${ICOTOOL} --create --output=${CARVELLE_BUNDLE_DIR}/icon.ico
          ${CARVELLE_ICON_16} ${CARVELLE_ICON_24} ${CARVELLE_ICON_32} ${CARVELLE_ICON_48}
          --raw=${CARVELLE_ICON_256}
  DEPENDS ${CARVELLE_HICOLOR_PNGS}
  COMMENT "Drawing the icons"
  VERBATIM)
add_custom_target(carvelle-icons ALL DEPENDS ${CARVELLE_BUNDLE_ICONS})

