// placeholder until the language manager lands
