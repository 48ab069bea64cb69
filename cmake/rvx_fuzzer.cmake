# rvx_add_fuzzer(NAME <test> SOURCE <file> LIBRARY <library> CORPUS <folder>
#                [DICT <file>] [SEEDS <folder>...] [OPTIONS <libFuzzer option>...])
#
# A libFuzzer program rvx_<test>er of SOURCE linked with LIBRARY, run two ways from the same
# corpora: `ctest -L fuzz` for 20 seconds (make test's bounded step), and the build target
# fuzz_long for FUZZ_SECONDS seconds from the environment (make fuzz-long). New inputs go to
# CORPUS in the build folder; the SEEDS kept in the tree start the search.
function(rvx_add_fuzzer)
  cmake_parse_arguments(FUZZER "" "NAME;SOURCE;LIBRARY;CORPUS;DICT" "SEEDS;OPTIONS" ${ARGN})
  set(program rvx_${FUZZER_NAME}er)
  add_executable(${program} ${FUZZER_SOURCE})
  target_link_libraries(${program} PRIVATE ${FUZZER_LIBRARY})
  target_link_options(${program} PRIVATE -fsanitize=fuzzer)
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${FUZZER_CORPUS})
  file(MAKE_DIRECTORY ${corpus})
  set(options -print_final_stats=1 ${FUZZER_OPTIONS})
  if(FUZZER_DICT)
    list(APPEND options -dict=${FUZZER_DICT})
  endif()
  add_test(NAME ${FUZZER_NAME} COMMAND ${program} -max_total_time=20 ${options} ${corpus} ${FUZZER_SEEDS})
  set_tests_properties(${FUZZER_NAME} PROPERTIES LABELS fuzz TIMEOUT 120)

  if(NOT TARGET fuzz_long)
    add_custom_target(fuzz_long)
    # What make fuzz-build builds: the fuzzers alone, not the tests beside them.
    add_custom_target(fuzzers)
  endif()
  add_dependencies(fuzzers ${program})
  string(REPLACE ";" " " line "${options} ${corpus} ${FUZZER_SEEDS}")
  add_custom_target(fuzz_long_${FUZZER_NAME}
    COMMAND sh -c "exec \"$1\" -max_total_time=\"\${FUZZ_SECONDS:-600}\" ${line}" sh $<TARGET_FILE:${program}>
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} USES_TERMINAL VERBATIM)
  add_dependencies(fuzz_long_${FUZZER_NAME} ${program})
  add_dependencies(fuzz_long fuzz_long_${FUZZER_NAME})
endfunction()
