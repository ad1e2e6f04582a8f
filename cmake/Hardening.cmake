# The programs are built hardened as Debian builds its packages: the flags dpkg-buildflags
# gives with every hardening feature on (stack protector, fortified functions, read-only
# relocations bound at start), or the same by hand where it is missing, and the stack clash
# and control-flow protections. The optimisation and
# debugging flags stay the build type's. The sanitizer and fuzzing builds keep their own flags:
# their run-time checks replace these, and fortified functions would hide faults from them.
if(TAV_SANITIZE OR TAV_FUZZ)
  return()
endif()

find_program(TAV_DPKG_BUILDFLAGS dpkg-buildflags)
if(TAV_DPKG_BUILDFLAGS)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              ${TAV_DPKG_BUILDFLAGS} --get ${kind}
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      OUTPUT_VARIABLE _flags OUTPUT_STRIP_TRAILING_WHITESPACE)
    separate_arguments(_flags UNIX_COMMAND "${_flags}")
    list(FILTER _flags EXCLUDE REGEX "^-(g|O[0-9s]?)$")
    set(_tav_${kind} ${_flags})
  endforeach()
else()
  set(_tav_CPPFLAGS -D_FORTIFY_SOURCE=2)
  set(_tav_CXXFLAGS -fstack-protector-strong -Wformat -Werror=format-security)
  set(_tav_LDFLAGS -Wl,-z,relro -Wl,-z,now)
endif()

# Newer dpkg-buildflags give these too; hardening-check asks for them already.
include(CheckCXXCompilerFlag)
foreach(flag -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "TAV_HAS${flag}" _has)
  check_cxx_compiler_flag(${flag} ${_has})
  if(${_has} AND NOT flag IN_LIST _tav_CXXFLAGS)
    list(APPEND _tav_CXXFLAGS ${flag})
  endif()
endforeach()

# Fortified functions need the optimiser; an unoptimised build would only warn about it.
list(TRANSFORM _tav_CPPFLAGS REPLACE "^(-D_FORTIFY_SOURCE=.*)$"
     "$<$<NOT:$<CONFIG:Debug>>:\\1>")
# The C sources are few and take the same flags.
add_compile_options(${_tav_CPPFLAGS} ${_tav_CXXFLAGS})
add_link_options(${_tav_LDFLAGS})
