# Every library Sermora builds on, found once for the whole tree: the folders below only link
# the imported targets.
find_package(PkgConfig REQUIRED)
# The readers of books: libxml2's streaming parsers and libzip, whose Debian CMake package names
# tools it does not install, so pkg-config finds it.
find_package(LibXml2 REQUIRED)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
# The speech engine, its voices and the sound files, resampled with libsoxr where a format needs it.
pkg_check_modules(ESPEAK_NG REQUIRED IMPORTED_TARGET espeak-ng)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(SOXR REQUIRED IMPORTED_TARGET soxr)
# The Unicode character classes that chapter file names are cleaned by.
find_package(ICU REQUIRED COMPONENTS uc)

if(SERMORA_BUILD_GUI)
    if(SERMORA_BUILD_TESTS)
        find_package(Qt6 REQUIRED COMPONENTS Widgets Multimedia Test)
    else()
        find_package(Qt6 REQUIRED COMPONENTS Widgets Multimedia)
    endif()
endif()
if(SERMORA_BUILD_TESTS)
    find_package(GTest REQUIRED)
endif()
if(SERMORA_BUILD_BENCHMARKS)
    find_package(benchmark REQUIRED)
endif()
