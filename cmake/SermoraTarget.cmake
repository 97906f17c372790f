# Settings every Sermora target shares: the language level, the warnings and, in a checking
# build, the sanitizers.
function(sermora_target_defaults target)
    target_compile_features(${target} PUBLIC cxx_std_20)
    set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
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
