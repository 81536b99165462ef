apva_benchmark(bench_engine_tick ${CMAKE_CURRENT_LIST_DIR}/engine_tick.cpp DEPS apva_all)
