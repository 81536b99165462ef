apva_benchmark(bench_geodesy ${CMAKE_CURRENT_LIST_DIR}/geodesy.cpp DEPS apva_foundation)
