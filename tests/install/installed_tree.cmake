# cmake -DBUILD=<build tree> -DOUT=<scratch dir> -P installed_tree.cmake
#
# Installs the build into OUT as `cmake --install` into /usr/local does (DESTDIR
# OUT), and checks what a user's system gets: the unit starts the kestrel of that
# prefix, the man pages are compressed, the copyright file is machine-readable.
file(REMOVE_RECURSE ${OUT})
set(ENV{DESTDIR} ${OUT})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix /usr/local
                OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cmake --install failed")
endif()
set(root ${OUT}/usr/local)

file(STRINGS ${root}/share/doc/kestrel/kestrel.service exec REGEX "^ExecStart=")
if(NOT exec STREQUAL "ExecStart=/usr/local/bin/kestrel --headless --rigctld 4532")
  message(FATAL_ERROR "the unit says: ${exec}")
endif()
if(NOT EXISTS ${root}/bin/kestrel)
  message(FATAL_ERROR "no kestrel where the unit starts it")
endif()

foreach(page kestrel kestrel-dde ft736-sim)
  if(NOT EXISTS ${root}/share/man/man1/${page}.1.gz OR EXISTS ${root}/share/man/man1/${page}.1)
    message(FATAL_ERROR "${page}.1 is not installed compressed")
  endif()
endforeach()

file(STRINGS ${root}/share/doc/kestrel/copyright first LIMIT_COUNT 1)
if(NOT first MATCHES "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
  message(FATAL_ERROR "copyright is not machine-readable: ${first}")
endif()
file(REMOVE_RECURSE ${OUT})
