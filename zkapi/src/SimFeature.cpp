#include "SimFeature.h"

#include <utility>

SimFeature::SimFeature(Type t, std::string n, std::string d)
    : type(t)
    , name(std::move(n))
    , displayName(std::move(d))
{
    if (type == String || type == Category || type == Command || type == Register || type == Enumeration
        || type == Boolean)
        representation = ZK_REPRESENTATION_NONE;
    if (type == Float)
        precision = 2;
    if (type == Category)
        isReadOnly = true;
}

SimFeature& SimFeature::vis(int v)
{
    visibility = static_cast<uint8_t>(v);
    return *this;
}

SimFeature& SimFeature::desc(std::string d)
{
    description = std::move(d);
    return *this;
}

SimFeature& SimFeature::tip(std::string t)
{
    toolTip = std::move(t);
    return *this;
}

SimFeature& SimFeature::unitText(std::string u)
{
    unit = std::move(u);
    return *this;
}

SimFeature& SimFeature::readOnly(bool ro)
{
    isReadOnly = ro;
    return *this;
}

SimFeature& SimFeature::volatileValue(bool v)
{
    isVolatile = v;
    return *this;
}

SimFeature& SimFeature::streamable(bool s)
{
    isStreamable = s;
    return *this;
}

SimFeature& SimFeature::lockable(bool l)
{
    isLockable = l;
    return *this;
}

SimFeature& SimFeature::repr(int r)
{
    representation = static_cast<uint8_t>(r);
    return *this;
}

SimFeature& SimFeature::notate(int n, int p)
{
    notation = static_cast<uint8_t>(n);
    precision = p;
    return *this;
}

SimFeature& SimFeature::selectedBy(int selector)
{
    selectors.push_back(selector);
    return *this;
}

SimFeature& SimFeature::dependsOn(int node)
{
    inputs.push_back(node);
    return *this;
}
