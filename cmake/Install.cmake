# Installing votelist and packaging it for Debian.
#
#   cmake --install build-dir [--prefix /usr/local]   (DESTDIR is honoured)
#   xargs -d '\n' rm -- < build-dir/install_manifest.txt   (takes it out again)
#   cd build-dir && cpack -G DEB                       (needs dpkg-dev and file)
#
# Both put bin/votelist, share/man/man1/votelist.1.gz and, in
# share/doc/votelist/, the licence (copyright) and the changelog
# (changelog.gz) under the prefix; the manual page's own install rule is in
# docs/CMakeLists.txt, beside the rule that builds it.
include(GNUInstallDirs)

set(VOTELIST_CONTACT "votelist developers <votelist@votelist.invalid>")
# Directories the install makes are 0755 whatever the umask, as Debian wants.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS votelist RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The copyright file, in Debian's machine-readable format, is made from LICENSE
# so that the two never disagree: the holder from its copyright line, the
# licence text from the terms that follow.
set(license_file ${PROJECT_SOURCE_DIR}/LICENSE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${license_file})
file(READ ${license_file} license_text)
if(NOT license_text MATCHES "Copyright \\(c\\) ([^\n]+)\n+(Permission is hereby granted.*)$")
  message(FATAL_ERROR "${license_file}: no copyright line followed by the MIT terms")
endif()
set(license_holder ${CMAKE_MATCH_1})
string(STRIP "${CMAKE_MATCH_2}" license_terms)
# In the copyright format a blank line inside a field is " .", and every line
# of the text starts with a space.
string(REPLACE "\n\n" "\n.\n" license_terms "${license_terms}")
string(REPLACE "\n" "\n " license_terms "${license_terms}")
set(copyright_file ${PROJECT_BINARY_DIR}/copyright)
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${copyright_file} @ONLY)

# The changelog is in Debian's format and, for a package that is its own
# upstream, installed as changelog.gz. Its latest entry must be this version.
set(changelog_source ${PROJECT_SOURCE_DIR}/packaging/changelog)
set(changelog_gzipped ${PROJECT_BINARY_DIR}/changelog.gz)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog_source})
file(STRINGS ${changelog_source} changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^votelist \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "${changelog_source} starts with '${changelog_head}': "
                      "add an entry for version ${PROJECT_VERSION} at the top")
endif()
add_gzipped_copy(votelist_changelog ${changelog_source} ${changelog_gzipped})

install(FILES ${copyright_file} ${changelog_gzipped} DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME votelist)
set(CPACK_PACKAGE_VENDOR "votelist developers")
set(CPACK_PACKAGE_CONTACT ${VOTELIST_CONTACT})
# A role, not a person: the address is under the reserved .invalid domain.
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VOTELIST_CONTACT})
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
# A build for another architecture than this machine's (cmake/i386-linux-gnu.cmake,
# the cross builds) says which; otherwise cpack asks dpkg.
if(VOTELIST_DEBIAN_ARCHITECTURE)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${VOTELIST_DEBIAN_ARCHITECTURE})
endif()
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Debian ships programs stripped; the build tree keeps its debug information.
set(CPACK_STRIP_FILES ON)
# The package is not made without the tools that fill in its Depends.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/DebianPackageTools.cmake)
# cpack installs into its staging tree with the install script of
# `cmake --install`, which writes install_manifest.txt into the build tree,
# or install_manifest_COMPONENT.txt when one component is asked for. Asking
# for the component of every rule here (none names one) keeps the package's
# paths out of the manifest of the user's own install, which is how that
# install is taken out again.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};Unspecified;/")
include(CPack)

if(VOTELIST_TESTS)
  # What both the install and the package must put under the prefix; the
  # script checks the files themselves.
  set(installed_files ${CMAKE_INSTALL_BINDIR}/votelist ${CMAKE_INSTALL_MANDIR}/man1/votelist.1.gz
                      ${CMAKE_INSTALL_DOCDIR}/copyright ${CMAKE_INSTALL_DOCDIR}/changelog.gz)
  set(check_installed_tree ${PROJECT_SOURCE_DIR}/packaging/check_installed_tree.sh)

  # Installs into a scratch prefix, as the README does, and checks what
  # arrives there, and that install_manifest.txt then lists those files and
  # no others, so that the README's
  # `xargs -d '\n' rm -- < build/install_manifest.txt` takes out all of them.
  # (With DESTDIR the manifest names the files without it; .ci/plain.sh
  # installs into one.) The manifest of the user's own install is put back.
  add_test(NAME install_puts_program_manual_page_and_docs
    COMMAND sh -c [=[
      cmake=$1 build=$2 config=$3 check=$4 source=$5
      shift 5
      root=$build/install-test-root
      manifest=$build/install_manifest.txt
      saved=$build/install-test-manifest.saved
      # A copy left by a run cut short is the user's.
      [ ! -f "$saved" ] || mv -f "$saved" "$manifest" || exit 1
      [ ! -f "$manifest" ] || cp -p "$manifest" "$saved" || exit 1
      trap 'if [ -f "$saved" ]; then mv -f "$saved" "$manifest"; else rm -f "$manifest"; fi' EXIT
      rm -rf "$root"
      "$cmake" --install "$build" --prefix "$root/usr" ${config:+--config "$config"} \
        >/dev/null || exit 1
      sh "$check" "$root" installed "$source" "$@" || exit 1
      listed=$(sort "$manifest")
      expected=$(printf "$root/usr/%s\n" "$@" | sort)
      [ "$listed" = "$expected" ] ||
        { printf '%s lists:\n%s\nexpected:\n%s\n' "$manifest" "$listed" "$expected"; exit 1; }
      xargs -d '\n' rm -- <"$manifest" || exit 1
      left=$(find "$root" ! -type d)
      [ -z "$left" ] || { printf 'still there once the listed files went:\n%s\n' "$left"; exit 1; }
    ]=] sh ${CMAKE_COMMAND} ${PROJECT_BINARY_DIR} $<CONFIG> ${check_installed_tree}
           ${PROJECT_SOURCE_DIR} ${installed_files})

  # The README's way out of that install, run as written: once the listed
  # files are gone, the directories the install made are left, each named by
  # the README's rmdir line for its prefix, and that line takes them out and
  # nothing else. Under a /usr/local as Debian 12's base-files makes it, and
  # under a ~/.local that is not there yet.
  add_test(NAME install_way_out_leaves_the_directories_the_readme_takes_out
    COMMAND sh -c [=[
      cmake=$1 build=$2 config=$3 readme=$4
      root=$build/way-out-test-root
      manifest=$build/install_manifest.txt
      saved=$build/way-out-test-manifest.saved
      [ ! -f "$saved" ] || mv -f "$saved" "$manifest" || exit 1
      [ ! -f "$manifest" ] || cp -p "$manifest" "$saved" || exit 1
      trap 'if [ -f "$saved" ]; then mv -f "$saved" "$manifest"; else rm -f "$manifest"; fi' EXIT
      rm -rf "$root"
      mkdir -p "$root/home" || exit 1
      for dir in bin etc games include lib sbin share/ca-certificates share/man src; do
        mkdir -p "$root/usr/local/$dir" || exit 1
      done
      ln -s share/man "$root/usr/local/man" || exit 1
      tree() { find "$root" | sort; }
      # $1: the prefix as the README writes it; $2: where it is here.
      way_out() {
        tree >"$root.before"
        "$cmake" --install "$build" --prefix "$2" ${config:+--config "$config"} >/dev/null || exit 1
        xargs -d '\n' rm -- <"$manifest" || exit 1
        tree >"$root.left"
        line=$(grep -m 1 -F "rmdir --ignore-fail-on-non-empty $1/" "$readme") ||
          { echo "README.md gives no rmdir line for $1"; exit 1; }
        line=${line%%#*}
        # In the README's order, deepest first.
        named=$(for dir in ${line#rmdir --ignore-fail-on-non-empty }; do
                  printf '%s\n' "$2${dir#"$1"}"; done)
        made=$(comm -13 "$root.before" "$root.left")
        [ "$made" = "$(printf '%s\n' "$named" | sort)" ] ||
          { printf 'under %s the install left:\n%s\nthe README takes out:\n%s\n' "$1" "$made" "$named"; exit 1; }
        rmdir --ignore-fail-on-non-empty $named || exit 1
        tree >"$root.after"
        cmp -s "$root.before" "$root.after" ||
          { echo "under $1 the README's rmdir line left the tree changed:"; diff "$root.before" "$root.after"; exit 1; }
      }
      way_out /usr/local "$root/usr/local"
      way_out '~/.local' "$root/home/.local"
    ]=] sh ${CMAKE_COMMAND} ${PROJECT_BINARY_DIR} $<CONFIG> ${PROJECT_SOURCE_DIR}/README.md)
  set_tests_properties(install_way_out_leaves_the_directories_the_readme_takes_out PROPERTIES
    RESOURCE_LOCK votelist_install_manifest)

  # Builds the Debian package into a scratch directory and checks its files,
  # that dpkg-shlibdeps filled in the dependencies, the maintainer's form,
  # that the changelog's latest entry is the package's version, and that the
  # manifest of `cmake --install` is as it was. Not in a cross build:
  # dpkg-shlibdeps needs the target's C library installed as a Debian package
  # of the target's architecture, which the cross packages are not.
  if(NOT CMAKE_CROSSCOMPILING)
    add_test(NAME debian_package_holds_program_manual_page_and_docs
      COMMAND sh -c [=[
        cpack=$1 build=$2 config=$3 check=$4 source=$5
        shift 5
        # Without dpkg-shlibdeps cpack quietly leaves Depends empty; it needs file too.
        for tool in dpkg-deb:dpkg dpkg-shlibdeps:dpkg-dev dpkg-parsechangelog:dpkg-dev file:file; do
          command -v ${tool%%:*} >/dev/null 2>&1 ||
            { echo "${tool%%:*} not found: install the Debian package ${tool#*:}"; exit 1; }
        done
        out=$build/package-test
        rm -rf "$out"
        manifest=$build/install_manifest.txt
        before=none
        [ ! -f "$manifest" ] || before=$(cksum <"$manifest")
        "$cpack" -G DEB -B "$out" --config "$build/CPackConfig.cmake" ${config:+-C "$config"} \
          >"$out.log" 2>&1 || { cat "$out.log"; exit 1; }
        after=none
        [ ! -f "$manifest" ] || after=$(cksum <"$manifest")
        [ "$before" = "$after" ] || { echo "cpack wrote $manifest, the manifest of cmake --install"; exit 1; }
        for package in "$out"/votelist_*.deb; do :; done
        [ -f "$package" ] || { echo "no package in $out"; cat "$out.log"; exit 1; }
        dpkg-deb --extract "$package" "$out/tree" || exit 1
        sh "$check" "$out/tree" packaged "$source" "$@" || exit 1
        depends=$(dpkg-deb --field "$package" Depends)
        case $depends in
          *libc6*) ;;
          *) echo "Depends is '$depends': dpkg-shlibdeps did not run"; exit 1 ;;
        esac
        maintainer=$(dpkg-deb --field "$package" Maintainer)
        echo "$maintainer" | grep -qE '^[^<>@]+ <[^<>@ ]+@[^<>@ ]+\.invalid>$' ||
          { echo "Maintainer is '$maintainer', not a role with an address under .invalid"; exit 1; }
        version=$(dpkg-deb --field "$package" Version)
        logged=$(dpkg-parsechangelog -l "$source/packaging/changelog" -S Version) || exit 1
        [ "$logged" = "$version" ] ||
          { echo "the changelog's latest entry is $logged, the package is $version"; exit 1; }
      ]=] sh ${CMAKE_CPACK_COMMAND} ${PROJECT_BINARY_DIR} $<CONFIG> ${check_installed_tree}
             ${PROJECT_SOURCE_DIR} ${installed_files})

    # With dpkg-shlibdeps, file or both off the PATH, cpack makes no package and
    # names the Debian packages to install.
    add_test(NAME debian_package_is_not_made_without_dpkg_shlibdeps_and_file
      COMMAND sh -c [=[
        cpack=$1 build=$2
        out=$build/package-tools-test
        for case in "dpkg-shlibdeps:package dpkg-dev" "file:package file" \
                    "dpkg-shlibdeps file:packages dpkg-dev file"; do
          hidden=${case%%:*} named=${case#*:}
          rm -rf "$out" && mkdir -p "$out/bin" || exit 1
          for tool in dpkg dpkg-shlibdeps file; do
            case " $hidden " in *" $tool "*) continue ;; esac
            found=$(command -v "$tool") || { echo "$tool not found: install it first"; exit 1; }
            ln -s "$found" "$out/bin/$tool" || exit 1
          done
          if PATH=$out/bin "$cpack" -G DEB -B "$out" --config "$build/CPackConfig.cmake" \
               >"$out.log" 2>&1; then
            echo "cpack made a package without $hidden:"; cat "$out.log"; exit 1
          fi
          # CMake wraps its messages: compared with the line breaks undone.
          case $(tr -s ' \n' '  ' <"$out.log") in
            *"install the Debian $named "*) ;;
            *) echo "without $hidden, cpack did not say: install the Debian $named"; cat "$out.log"; exit 1 ;;
          esac
          for package in "$out"/*.deb; do
            [ ! -e "$package" ] || { echo "without $hidden, cpack still wrote $package"; exit 1; }
          done
        done
      ]=] sh ${CMAKE_CPACK_COMMAND} ${PROJECT_BINARY_DIR})
    set_tests_properties(debian_package_holds_program_manual_page_and_docs PROPERTIES
      RESOURCE_LOCK votelist_install_manifest)
  endif()
  # cmake --install writes install_manifest.txt in the build tree, and the
  # package test checks that cpack leaves it alone.
  set_tests_properties(install_puts_program_manual_page_and_docs PROPERTIES
    RESOURCE_LOCK votelist_install_manifest)
endif()
