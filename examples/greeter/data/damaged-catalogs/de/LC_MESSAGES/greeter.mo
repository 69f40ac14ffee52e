This is not a message catalog.
