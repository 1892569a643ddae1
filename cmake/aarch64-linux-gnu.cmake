# Cross-compiles Verstel for 64-bit ARM boards (Debian's arm64) on an x86 Debian machine with
# Debian's multiarch packages: the cross compiler g++-aarch64-linux-gnu and the :arm64
# development packages (qt6-base-dev:arm64, libasound2-dev:arm64, ...). Qt's code generators
# (moc, rcc, uic) run on the build machine: they come from the amd64 qt6-base-dev-tools.
#
#   cmake -S . -B build-arm64 --toolchain cmake/aarch64-linux-gnu.cmake -DCMAKE_BUILD_TYPE=Release \
#     -DCMAKE_INSTALL_PREFIX=/usr
#
# scripts/install-deps.sh --arm64 installs the packages; scripts/test-arm64.sh builds the
# package and runs it under qemu-aarch64-static.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Libraries and headers are the arm64 ones under /usr (their multiarch directories);
# programs found and run during the build are the build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(CMAKE_PREFIX_PATH /usr/lib/aarch64-linux-gnu/cmake)
# Qt's host tools are looked up through the build machine's Qt.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)

# pkg-config answers with the arm64 libraries' .pc files only.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# The .deb is for arm64 whatever machine builds it.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)

# The build draws the desktop icons with a program of its own: an arm64 program, run here by
# qemu's user-mode emulator called directly (no binfmt handler needed), with the arm64
# libraries of this machine's multiarch directories.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static -L /)
