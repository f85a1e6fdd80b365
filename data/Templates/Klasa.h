// Klasa ..............................: ..............................

#pragma once

class Klasa {
public:
    Klasa();
    ~Klasa();

private:
    // ..............................
};
