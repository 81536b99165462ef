apva_benchmark(bench_settings_file ${CMAKE_CURRENT_LIST_DIR}/settings_file.cpp DEPS apva_foundation)
