#pragma once

// A visit to one page a panel can show, made and placed in its host as it would be shown (but
// hidden), for as long as the call lasts. The name tells a person which page it is.

#include <functional>
#include <string>

class CWnd;

using PageVisitor = std::function<void(const std::string& name, CWnd* page)>;
