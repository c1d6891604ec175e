# Debian's build flags for the package build (KV_PACKAGE): what dpkg-buildflags gives with all
# hardening on, bind-now included (stack protector, _FORTIFY_SOURCE, format checks, full RELRO
# with immediate binding). The optimisation stays the build type's (-O3 of Release) and the
# debug information is left out, as the package ships the program stripped and no debug package.
find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
function(kv_debian_flags kind out)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                          ${DPKG_BUILDFLAGS} --get ${kind}
                  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} # -ffile-prefix-map maps the source tree to "."
                  OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^(-g|-O[0-9s]?)$")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()
kv_debian_flags(CPPFLAGS cppflags)
kv_debian_flags(CXXFLAGS cxxflags)
kv_debian_flags(LDFLAGS ldflags)
add_compile_options(${cppflags} ${cxxflags})
add_link_options(${ldflags})
message(STATUS "Debian build flags: ${cppflags} ${cxxflags} | ${ldflags}")
