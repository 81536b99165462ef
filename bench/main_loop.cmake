apva_benchmark(bench_main_loop ${CMAKE_CURRENT_LIST_DIR}/main_loop.cpp
  DEPS apva_all apva_standin_simulator)
