apva_benchmark(bench_airport_scan ${CMAKE_CURRENT_LIST_DIR}/airport_scan.cpp DEPS apva_all)
target_sources(bench_airport_scan PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/bgl_builder.cpp)
