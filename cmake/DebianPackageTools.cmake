# Read by cpack before it makes each package (CPACK_PROJECT_CONFIG_FILE, set
# in cmake/Install.cmake). The Debian package's Depends line is worked out
# by dpkg-shlibdeps, from the programs CPack picks out with `file`, for the
# architecture dpkg names. Without dpkg-shlibdeps CPack writes a package
# with no Depends at all and reports success; without dpkg it labels the
# package i386. So the package is not made unless all three are on the PATH
# cpack runs with: dpkg-shlibdeps itself runs dpkg from there. (CPack would
# also look in the system's directories, off the PATH.) The names are kept
# apart from CPack's own: this runs in its scope.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(votelist_missing "")
  foreach(votelist_tool IN ITEMS dpkg:dpkg dpkg-shlibdeps:dpkg-dev file:file)
    string(REGEX REPLACE ":.*" "" votelist_program ${votelist_tool})
    string(REGEX REPLACE ".*:" "" votelist_package ${votelist_tool})
    find_program(votelist_found ${votelist_program} PATHS ENV PATH NO_DEFAULT_PATH)
    if(NOT votelist_found)
      list(APPEND votelist_missing ${votelist_package})
    endif()
    unset(votelist_found CACHE)
    unset(votelist_found)
  endforeach()
  list(LENGTH votelist_missing votelist_count)
  if(votelist_count GREATER 0)
    set(votelist_packages package)
    if(votelist_count GREATER 1)
      set(votelist_packages packages)
    endif()
    list(JOIN votelist_missing " " votelist_missing)
    message(FATAL_ERROR "The Debian package needs dpkg, dpkg-shlibdeps and file to fill in its "
                        "Depends: install the Debian ${votelist_packages} ${votelist_missing}")
  endif()
endif()
