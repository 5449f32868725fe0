# Installing votelist and packaging it for Debian.
#
#   cmake --install build-dir [--prefix /usr/local]   (DESTDIR is honoured)
#   cd build-dir && cpack -G DEB
#
# Both put bin/votelist and share/man/man1/votelist.1.gz under the prefix; the
# manual page's own install rule is in docs/CMakeLists.txt, beside the rule
# that builds it.
include(GNUInstallDirs)

install(TARGETS votelist RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME votelist)
set(CPACK_PACKAGE_VENDOR "votelist developers")
set(CPACK_PACKAGE_CONTACT "votelist developers")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "votelist developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "list a BBS vote file on the terminal, one candidate at a time")
set(CPACK_PACKAGE_DESCRIPTION
    "votelist lists the candidates of a BBS vote file (NUVVOTES.DAT in the
current directory) on the terminal: ten lines per record, with a pause for
a key after each. It shows the texts as the PC's console did, with code
page 437 glyphs and the console's line wrapping, and never writes to the
file.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps (Debian package dpkg-dev) works out the Depends line from the
# libraries the program links against; CPack finds the programs with `file`.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Debian ships programs stripped; the build tree keeps its debug information.
set(CPACK_STRIP_FILES ON)
include(CPack)

if(VOTELIST_TESTS)
  set(installed_program ${CMAKE_INSTALL_BINDIR}/votelist)
  set(installed_manual_page ${CMAKE_INSTALL_MANDIR}/man1/votelist.1.gz)

  # Installs into a scratch DESTDIR and checks that exactly the program and the
  # manual page arrive there, the page being the gzipped source page.
  add_test(NAME install_puts_program_and_manual_page
    COMMAND sh -c [=[
      cmake=$1 build=$2 config=$3 page=$4 program=$5 manual=$6
      root=$build/install-test-root
      rm -rf "$root"
      DESTDIR=$root "$cmake" --install "$build" --prefix /usr ${config:+--config "$config"} \
        >/dev/null || exit 1
      found=$(cd "$root/usr" && find . ! -type d | sed 's|^\./||' | sort)
      expected=$(printf '%s\n' "$program" "$manual" | sort)
      if [ "$found" != "$expected" ]; then
        printf 'installed:\n%s\nexpected:\n%s\n' "$found" "$expected"
        exit 1
      fi
      [ -x "$root/usr/$program" ] || { echo "$program is not executable"; exit 1; }
      gzip -dc "$root/usr/$manual" | cmp -s - "$page" ||
        { echo "$manual is not the gzipped $page"; exit 1; }
    ]=] sh ${CMAKE_COMMAND} ${PROJECT_BINARY_DIR} $<CONFIG> ${PROJECT_SOURCE_DIR}/docs/votelist.1
           ${installed_program} ${installed_manual_page})

  # Builds the Debian package into a scratch directory and checks its files
  # and that dpkg-shlibdeps filled in the dependencies.
  add_test(NAME debian_package_holds_program_and_manual_page
    COMMAND sh -c [=[
      cpack=$1 build=$2 config=$3 program=$4 manual=$5
      # Without dpkg-shlibdeps cpack quietly leaves Depends empty; it needs file too.
      for tool in dpkg-deb:dpkg dpkg-shlibdeps:dpkg-dev file:file; do
        command -v ${tool%%:*} >/dev/null 2>&1 ||
          { echo "${tool%%:*} not found: install the Debian package ${tool#*:}"; exit 1; }
      done
      out=$build/package-test
      rm -rf "$out"
      "$cpack" -G DEB -B "$out" --config "$build/CPackConfig.cmake" ${config:+-C "$config"} \
        >"$out.log" 2>&1 || { cat "$out.log"; exit 1; }
      set -- "$out"/votelist_*.deb
      [ -f "$1" ] || { echo "no package in $out"; cat "$out.log"; exit 1; }
      found=$(dpkg-deb --fsys-tarfile "$1" | tar -t | grep -v '/$' | sed 's|^\./||' | sort)
      expected=$(printf 'usr/%s\n' "$program" "$manual" | sort)
      if [ "$found" != "$expected" ]; then
        printf 'packaged:\n%s\nexpected:\n%s\n' "$found" "$expected"
        exit 1
      fi
      depends=$(dpkg-deb --field "$1" Depends)
      case $depends in
        *libc6*) ;;
        *) echo "Depends is '$depends': dpkg-shlibdeps did not run"; exit 1 ;;
      esac
    ]=] sh ${CMAKE_CPACK_COMMAND} ${PROJECT_BINARY_DIR} $<CONFIG>
           ${installed_program} ${installed_manual_page})

  # cmake --install and cpack both write install_manifest.txt in the build tree.
  set_tests_properties(install_puts_program_and_manual_page
                       debian_package_holds_program_and_manual_page PROPERTIES
    RESOURCE_LOCK votelist_install_manifest)
endif()
