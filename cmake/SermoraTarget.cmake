# Settings every Sermora target shares: the language level, the warnings and, in a checking
# build, the sanitizers.

# The warnings every target is built with; tools/check makes them errors, a user's build does not.
add_library(sermora_warnings INTERFACE)
target_compile_options(sermora_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    $<$<BOOL:${SERMORA_WARNINGS_AS_ERRORS}>:-Werror>)

function(sermora_target_defaults target)
    target_compile_features(${target} PUBLIC cxx_std_20)
    set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
    target_link_libraries(${target} PRIVATE sermora_warnings)
    if(SERMORA_SANITIZE)
        # Undefined behaviour stops the program like an address error, so no test passes over it.
        set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all)
        target_compile_options(${target} PRIVATE ${sanitizers} -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE ${sanitizers})
    endif()
    if(SERMORA_BUILD_FUZZERS)
        # Coverage counters for libFuzzer to steer by, in the code the fuzz targets link as well.
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
endfunction()

# Gives a library its own include root: a folder of the build tree holding one link, named after
# the library's source folder, to that folder (include/sermora_books/books -> src/books). A
# library sees only the headers of itself and of what it links, so one that includes a layer
# above its own fails to compile. LINKS names the entries of the source folder to link instead,
# for a library whose headers are not one folder of their own.
#   sermora_include_root(<target> [LINKS <file or folder>...])
function(sermora_include_root target)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "LINKS")
    set(root "${PROJECT_BINARY_DIR}/include/${target}")
    file(MAKE_DIRECTORY "${root}")
    if(ARG_LINKS)
        foreach(entry ${ARG_LINKS})
            file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}/${entry}" "${root}/${entry}" SYMBOLIC)
        endforeach()
    else()
        get_filename_component(folder "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
        file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${root}/${folder}" SYMBOLIC)
    endif()
    target_include_directories(${target} PUBLIC "${root}")
endfunction()
