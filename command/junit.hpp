// The results of `textvid test` as JUnit XML, which CI systems show.
#pragma once

#include <string>
#include <vector>

namespace textvid::command {

struct CaseResult {
  std::string suite;  // the script's folder
  std::string name;   // the script's file name
  double seconds = 0;
  std::string failure;  // what differed; empty when it passed
};

std::string junit_xml(const std::vector<CaseResult>& results);

}  // namespace textvid::command
