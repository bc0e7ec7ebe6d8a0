#include "datareaders/CsvFileAnalyzer.h"

#include <gtest/gtest.h>
TEST(CsvFileAnalyzer, Placeholder) {}
