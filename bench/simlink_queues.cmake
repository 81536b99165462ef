apva_benchmark(bench_simlink_queues ${CMAKE_CURRENT_LIST_DIR}/simlink_queues.cpp
  DEPS apva_simlink apva_standin_simulator)
