# Two Debian packages, built by `make package` alone (cpack, after the targets it installs):
#   plyx           the program, its completion scripts where Debian's shells look for them and
#                  its manual pages
#   plyx-emulator  the platform emulator, its manual page and the demonstration state
# Each package is a group of the install components declared beside the install rules.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME plyx)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Seed 403e7665 maintainers")
set(CPACK_PACKAGE_CONTACT
    "Seed 403e7665 maintainers <maintainers@users.noreply.c-seed-403e7665.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# cpack installs what the Makefile's package goal built; without this it would first build
# every target, the test programs included.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_COMPONENTS_ALL plyx zsh_vendor_completions emulator)
set(CPACK_COMPONENT_PLYX_GROUP plyx)
set(CPACK_COMPONENT_ZSH_VENDOR_COMPLETIONS_GROUP plyx)
set(CPACK_COMPONENT_EMULATOR_GROUP emulator)
set(CPACK_COMPONENTS_GROUPING ONE_PER_GROUP)
set(CPACK_DEB_COMPONENT_INSTALL ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends from the libraries the programs link (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_PLYX_PACKAGE_NAME plyx)
set(CPACK_DEBIAN_PLYX_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PLYX_DESCRIPTION
    "command-line client for a hosted research computing platform
plyx manages the platform's projects, apps (containerised tools), versioned
workflows, jobs and tasks, notebooks, data jobs, archives and container
images from the shell: exact output for scripts (tables, JSON, YAML, jq
expressions), errors on standard error and meaningful exit statuses.
Secrets in its settings file are stored encrypted. The package holds the
program, its bash, zsh and fish completion and its manual pages.")

set(CPACK_DEBIAN_EMULATOR_PACKAGE_NAME plyx-emulator)
set(CPACK_DEBIAN_EMULATOR_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_EMULATOR_DESCRIPTION
    "local stand-in for the platform plyx talks to
plyx-emulator serves the platform's REST interface and identity service
over HTTPS on the local machine, with an in-memory state, so that tests
and demonstrations can run plyx without an account. It records requests
and takes injected faults through a control interface; it is a test
tool, not a server to expose.")

include(CPack)
