# Installs the build into PREFIX and fails unless every installed piece is in its place: the three
# programs answering --help and --version, libvellum with header and pkg-config file, desktop entry,
# metainfo, the icon as SVG and as PNGs of their nominal sizes, manual pages that render without
# warnings, and the per-user folders of an installed marqueelinkctl.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "installing the build failed")
endif()

set(programs marqueelink marqueelinkctl marqueelink-gateway)
set(expected
  ${LIBDIR}/libvellum.so.1 ${INCLUDEDIR}/vellum.h ${LIBDIR}/pkgconfig/vellum.pc
  share/applications/org.example.marqueelink.desktop
  share/metainfo/org.example.marqueelink.metainfo.xml
  share/icons/hicolor/scalable/apps/marqueelink.svg
  share/marqueelink/marqueelink.ini
  share/doc/marqueelink/copyright share/doc/marqueelink/changelog.gz
  lib/systemd/system/marqueelink-serve.service)
foreach(program IN LISTS programs)
  list(APPEND expected bin/${program} share/man/man1/${program}.1.gz)
endforeach()
foreach(path IN LISTS expected)
  if(NOT EXISTS ${PREFIX}/${path})
    message(FATAL_ERROR "${path} was not installed")
  endif()
endforeach()

# The service unit starts marqueelinkctl from the configured prefix's bin folder with a password
# file, never a password.
file(READ ${PREFIX}/lib/systemd/system/marqueelink-serve.service unit)
if(NOT unit MATCHES "\nExecStart=/[^\n ]*/bin/marqueelinkctl serve [^\n]*--password-file /" OR unit MATCHES "MARQUEELINK_PASSWORD")
  message(FATAL_ERROR "marqueelink-serve.service does not start marqueelinkctl serve with --password-file")
endif()

# Each PNG's header (signature, then IHDR with width and height) names the size of its folder.
foreach(size 16 22 24 32 48 64 128 256)
  set(png ${PREFIX}/share/icons/hicolor/${size}x${size}/apps/marqueelink.png)
  if(NOT EXISTS ${png})
    message(FATAL_ERROR "no ${size} pixel icon")
  endif()
  file(READ ${png} header LIMIT 24 HEX)
  string(SUBSTRING "${header}" 0 16 signature)
  string(SUBSTRING "${header}" 32 16 dimensions)
  math(EXPR hex_size "${size}" OUTPUT_FORMAT HEXADECIMAL)
  string(REPLACE "0x" "" hex_size "${hex_size}")
  string(LENGTH "${hex_size}" digits)
  math(EXPR padding "8 - ${digits}")
  string(REPEAT "0" ${padding} zeros)
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT dimensions STREQUAL "${zeros}${hex_size}${zeros}${hex_size}")
    message(FATAL_ERROR "${png} is not a ${size} x ${size} PNG (header ${header})")
  endif()
endforeach()

foreach(program IN LISTS programs)
  execute_process(COMMAND ${PREFIX}/bin/${program} --version
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0 OR NOT out STREQUAL "${program} ${VERSION}\n")
    message(FATAL_ERROR "${program} --version: status ${result}, output '${out}' ${err}")
  endif()
  execute_process(COMMAND ${PREFIX}/bin/${program} --help
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0 OR NOT out MATCHES "${program}" OR NOT out MATCHES "--version")
    message(FATAL_ERROR "${program} --help: status ${result}, output '${out}' ${err}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANWIDTH=80
      man --warnings -E UTF-8 -l ${PREFIX}/share/man/man1/${program}.1.gz
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0 OR NOT err STREQUAL "" OR NOT out MATCHES "NAME")
    message(FATAL_ERROR "man page of ${program}: status ${result}, warnings '${err}'")
  endif()
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${PREFIX}/${LIBDIR}/pkgconfig
    pkg-config --variable=libdir vellum
  RESULT_VARIABLE result OUTPUT_VARIABLE libdir OUTPUT_STRIP_TRAILING_WHITESPACE)
file(REAL_PATH "${libdir}" libdir)
file(REAL_PATH ${PREFIX}/${LIBDIR} installed_libdir)
if(NOT result EQUAL 0 OR NOT libdir STREQUAL installed_libdir)
  message(FATAL_ERROR "vellum.pc names ${libdir}, not ${installed_libdir}")
endif()

# An installed marqueelinkctl keeps its database and settings in the user's folders.
set(user ${PREFIX}/../user)
file(REMOVE_RECURSE ${user})
file(MAKE_DIRECTORY ${user}/work)
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=MARQUEELINK_HOME HOME=${user}
    XDG_DATA_HOME=${user}/data XDG_CONFIG_HOME=${user}/config MARQUEELINK_ADMIN_PASSWORD=install-check
    ${PREFIX}/bin/marqueelinkctl init-db
  WORKING_DIRECTORY ${user}/work
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "installed init-db: status ${result}: ${out} ${err}")
endif()
foreach(path data/marqueelink/marqueelink.db config/marqueelink/marqueelink.ini)
  if(NOT EXISTS ${user}/${path})
    message(FATAL_ERROR "installed init-db left no ${path} in the user's folders")
  endif()
endforeach()
file(READ ${user}/config/marqueelink/marqueelink.ini settings)
file(READ ${PREFIX}/share/marqueelink/marqueelink.ini shipped)
if(NOT settings STREQUAL shipped)
  message(FATAL_ERROR "the user's settings file is not the installed one")
endif()
file(GLOB left_in_work ${user}/work/*)
if(left_in_work)
  message(FATAL_ERROR "installed init-db wrote into its working directory: ${left_in_work}")
endif()
