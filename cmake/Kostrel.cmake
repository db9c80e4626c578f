# Shared build helpers: one options target, one library per source folder,
# one test executable per test folder.

add_library(kostrel_options INTERFACE)
target_compile_features(kostrel_options INTERFACE cxx_std_20)
target_compile_options(kostrel_options INTERFACE
    -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wimplicit-fallthrough
    # GCC 12 reports overlapping copies inside std::string at -O3 that cannot happen.
    $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>
    $<$<BOOL:${KOSTREL_WERROR}>:-Werror>)
if(KOSTREL_SANITIZE)
    target_compile_options(kostrel_options INTERFACE
        -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(kostrel_options INTERFACE -fsanitize=address,undefined)
endif()
if(KOSTREL_SANITIZE_THREAD)
    target_compile_options(kostrel_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(kostrel_options INTERFACE -fsanitize=thread)
endif()
# Fuzz builds instrument every library for coverage, so libFuzzer sees the code
# under test and not only the entry point.
if(KOSTREL_FUZZ)
    target_compile_options(kostrel_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
target_include_directories(kostrel_options INTERFACE ${PROJECT_SOURCE_DIR})

# kostrel_library(<target> [QT] [DEPS <targets>...])
# Builds every .cpp directly in the current folder into one static library.
# A folder with no sources yet becomes an interface library.
function(kostrel_library name)
    cmake_parse_arguments(ARG "QT" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(sources)
        add_library(${name} STATIC ${sources})
        target_link_libraries(${name} PUBLIC kostrel_options ${ARG_DEPS})
        if(ARG_QT)
            set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON)
        endif()
    else()
        add_library(${name} INTERFACE)
        target_link_libraries(${name} INTERFACE kostrel_options ${ARG_DEPS})
    endif()
endfunction()

# kostrel_tests(<target> LABEL unit|gui|gl [DEPS <targets>...] [DIR <folder>])
# Every *Test.cpp in the folder goes into one GoogleTest executable.
#  unit: no display.  gui: Qt's offscreen platform.  gl: a real X server (Xvfb).
function(kostrel_tests name)
    cmake_parse_arguments(ARG "" "LABEL;DIR" "DEPS" ${ARGN})
    if(NOT ARG_DIR)
        set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    if(NOT ARG_LABEL)
        set(ARG_LABEL unit)
    endif()
    # Unit tests get the plain test main; gui and gl tests one that runs a QApplication.
    if(ARG_LABEL STREQUAL "unit")
        set(main kostrel_test_main)
    else()
        set(main kostrel_gui_test_main)
    endif()
    target_link_libraries(${name} PRIVATE kostrel_options ${ARG_DEPS} ${main} kostrel_test_support
        GTest::gtest GTest::gmock)
    # The environment goes through `env` as the test launcher: a list-valued
    # ENVIRONMENT property does not survive test discovery intact.
    set(launcher env "KOSTREL_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")
    if(ARG_LABEL STREQUAL "gui")
        list(APPEND launcher "QT_QPA_PLATFORM=offscreen")
    elseif(ARG_LABEL STREQUAL "gl")
        list(PREPEND launcher ${PROJECT_SOURCE_DIR}/tools/with-xvfb.sh)
        list(APPEND launcher "QT_QPA_PLATFORM=xcb")
    endif()
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${launcher}")
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS ${ARG_LABEL} TIMEOUT 600)
endfunction()

# kostrel_benchmark(<source> [DEPS <targets>...]): one Google Benchmark program per file.
function(kostrel_benchmark source)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    get_filename_component(stem ${source} NAME_WE)
    set(name bench_${stem})
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE kostrel_options ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
    set_property(GLOBAL APPEND PROPERTY KOSTREL_BENCHMARKS ${name})
endfunction()

# kostrel_fuzzer(<name> <source> [SEEDS <dir>] [DEPS <targets>...])
# With clang the target is a libFuzzer program (`make fuzz` runs it for a bounded
# time). With any compiler, a regression test replays the seed files through the
# same entry point, so the fuzz entry points are built and exercised on every run.
function(kostrel_fuzzer name source)
    cmake_parse_arguments(ARG "" "SEEDS" "DEPS" ${ARGN})
    if(KOSTREL_FUZZ)
        add_executable(${name} ${source})
        target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
        target_link_libraries(${name} PRIVATE kostrel_options ${ARG_DEPS})
        set_property(GLOBAL APPEND PROPERTY KOSTREL_FUZZERS "${name}|${ARG_SEEDS}")
    else()
        add_executable(${name}_replay ${source} ${PROJECT_SOURCE_DIR}/tests/fuzz/ReplayMain.cpp)
        target_link_libraries(${name}_replay PRIVATE kostrel_options ${ARG_DEPS})
        # One test per seed file (and one for the findings folder), so the
        # seeds replay side by side and a slow sanitizer build stays within
        # each test's time limit.
        file(GLOB seed_files CONFIGURE_DEPENDS LIST_DIRECTORIES true ${ARG_SEEDS}/*)
        if(NOT seed_files)
            set(seed_files ${ARG_SEEDS})
        endif()
        foreach(seed ${seed_files})
            get_filename_component(seed_name ${seed} NAME)
            string(MAKE_C_IDENTIFIER ${seed_name} seed_id)
            add_test(NAME ${name}_replay_${seed_id} COMMAND ${name}_replay ${seed})
            set_tests_properties(${name}_replay_${seed_id} PROPERTIES LABELS unit)
        endforeach()
    endif()
endfunction()
