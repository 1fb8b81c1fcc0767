// placeholder until the settings record lands
