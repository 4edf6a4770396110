// A string stream buffer that remembers how often it was asked to flush, for
// checking that a report reaches its reader before the program goes on.
#pragma once

#include <sstream>

class CountingBuffer : public std::stringbuf {
public:
    int syncs = 0;

protected:
    int sync() override
    {
        ++syncs;
        return std::stringbuf::sync();
    }
};
