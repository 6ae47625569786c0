// The plug-in framework's fetch of the driver's function list (-only functions): the
// queue of its requests on its own, and a whole fetch from the fake driver. Rows go to
// the table through the callback; on this thread, which pumps its messages meanwhile.
#pragma once
#include <functional>
#include <string>

namespace bench {

// (section, name, value, unit, target) of a row; (section, name, text) of a note.
typedef std::function<void(const std::string&, const std::string&, double, const std::string&,
                           const std::string&)>
    RowFn;
typedef std::function<void(const std::string&, const std::string&, const std::string&)> NoteFn;

void FunctionFetch(const RowFn& add, const NoteFn& note);

}  // namespace bench
