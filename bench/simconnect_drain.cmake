apva_benchmark(bench_simconnect_drain ${CMAKE_CURRENT_LIST_DIR}/simconnect_drain.cpp
  DEPS apva_simlink apva_standin_simulator)
