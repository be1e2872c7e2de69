/*
 * Prints a problem line once per object serial and problem pair, using the set's insertion result
 * as the test.
 */
#include "core/oncereporter.h"

#include <iostream>

#include "core/gameobj.h"

namespace VelkEngine {

bool OnceReporter::Report(const GameObject& object, const std::string& problem) {
    if (!m_reported.emplace(object.m_serial, problem).second) return false;
    std::cout << "Object \"" << object.m_name << "\" " << problem << std::endl;
    return true;
}

}  // namespace VelkEngine
