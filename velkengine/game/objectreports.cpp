#include "game/objectreports.h"

#include "core/oncereporter.h"

namespace VelkEngine {

void ReportObject(const GameObject& object, const std::string& problem) {
    // Object serials are never reused, so one reporter serves every level of the run.
    static OnceReporter reported;
    reported.Report(object, problem);
}

}  // namespace VelkEngine
