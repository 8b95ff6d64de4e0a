#pragma once
// Shared by the benchmarks: the scale and folder settings, a large generated
// company database made once and reused, and the timing of scenarios
// against a baseline doing the least work that gives the same result.

#include <QString>
#include <functional>
#include <vector>

namespace velora::data {
class TFrm_DataModule;
}

namespace velora::bench {

// VELORA_BENCH_SCALE (default 1): 1 = 50,000 customers, 500,000 orders,
// 1,500,000 order lines, 300,000 cash rows.
double scale();
// VELORA_BENCH_DIR, or a folder under the system's temporary directory.
QString benchDir();

struct CompanySize {
    int customers, products, orders, linesPerOrder, cashRows;
    static CompanySize forScale(double s);
};

// The path of a company database of the given size, generated from the
// template on first use and reused afterwards (the file name carries the
// sizes). Prints progress to stderr while generating.
QString companyDatabase(const CompanySize& size);
// Connects the data module to the company database and reads its settings
// and number formats, as the login leaves them.
void openCompany(data::TFrm_DataModule& dm, const QString& file);

// VELORA_BENCH_ONLY, when set, is a regular expression (letter case aside):
// only scenarios whose name it matches run. A group of scenarios may ask
// first, to skip its setting up as well.
bool wanted(const QString& scenario);

// Runs each function `repeats` times (after one warm-up run) and prints
//   <scenario>: <median ms> ms (baseline <median ms> ms, ratio <x>)
// `after`, when given, runs after each run of either function, untimed (to
// clear away what a run leaves behind, such as windows).
void runScenario(const QString& name, const std::function<void()>& work, const std::function<void()>& baseline,
                 int repeats = 5, const std::function<void()>& after = {});

// The same line for times measured by the scenario itself (such as the
// answers to many clients at once).
void printScenario(const QString& name, double workMs, double baselineMs);
// The value below which the given share (0.5: the median) of the times lie.
double percentile(std::vector<double> times, double share);

}  // namespace velora::bench
