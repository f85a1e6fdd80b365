#!/usr/bin/env python3
# -*- coding: cp1250 -*-
"""..............................

Autor: ..............................
Data:  ..........
"""

import sys


def main(args):
    """.............................."""
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
