// Reports of the gameplay and the menus about objects whose data they cannot
// use: a unit without the Transform it aims and fires with, say. Such an
// object comes from a file and is met again every step; each object and
// problem is printed the first time only (see core/oncereporter.h), and the
// caller skips what it cannot do.
#pragma once

#include <string>

namespace VelkEngine {

class GameObject;

// Prints "Object \"<name>\" " + problem on standard output, unless it was
// printed for object already in this run.
void ReportObject(const GameObject& object, const std::string& problem);

}  // namespace VelkEngine
