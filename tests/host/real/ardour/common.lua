-- Shared by the session scripts: the engine on Ardour's dummy backend, the plug-ins in
-- the session, and checks that end the run with a message naming what failed.
-- The caller prepends a table "config" (session folder, name, defaults, settings).

-- Line by line, so that what was printed survives a crash of the program at its exit.
io.stdout:setvbuf ("line")

function fail (message)
    print ("ARDOUR CHECK FAILED: " .. message)
    os.exit (1)
end

function start_engine ()
    AudioEngine:set_backend ("None (Dummy)", "", "")
    -- Every capture port plays a sine of its own frequency.
    AudioEngine:set_device_name ("Sine Wave")
    AudioEngine:set_sample_rate (48000)
    AudioEngine:set_buffer_size (512)
    if AudioEngine:start (false) ~= 0 then fail ("the dummy backend did not start") end
end

-- The Velora insert of each track, by format: { { track, format, processor }, ... }.
function velora_inserts ()
    local found = {}
    for route in Session:get_routes ():iter () do
        local i = 0
        while true do
            local proc = route:nth_plugin (i)
            if proc:isnil () then break end
            local plugin = proc:to_insert ():plugin (0)
            if plugin:name () == "Velora" then
                local format = plugin:get_info ().type == ARDOUR.PluginType.LV2 and "LV2" or "VST3"
                table.insert (found, { track = route:name (), format = format, proc = proc, plugin = plugin })
            end
            i = i + 1
        end
    end
    return found
end

-- The control Ardour shows for parameter id: a VST3 parameter or an LV2 property.
function control_of (insert, id)
    local automatable = insert.proc:to_automatable ()
    for param in automatable:all_automatable_params ():iter () do
        local control = automatable:automation_control (param, false)
        local name = control:name ()
        if name == id or name == "property-" .. config.uri .. ":" .. id then return control end
    end
    fail (insert.track .. " " .. insert.format .. ": Ardour has no control for " .. id)
end

function check_programs (insert)
    for n = 1, 20 do
        if not insert.plugin:preset_by_label ("Program " .. n) then
            fail (insert.track .. " " .. insert.format .. ": Ardour does not list \"Program " .. n .. "\"")
        end
    end
end

-- expected: id -> value; every other parameter at its default. For the LV2, Ardour
-- without its window keeps only the values it set itself in this run (the plug-in's own
-- messages about values are read by the plug-in window), so only those are compared;
-- the export's comparison with velora-render shows what the LV2 itself restored.
function check_values (insert, expected, what)
    local wrong = {}
    for id, default in pairs (config.defaults) do
        local want = expected[id] or default
        if insert.format == "LV2" and expected[id] == nil then goto next end
        local got = control_of (insert, id):get_value ()
        if math.abs (got - want) > 1e-6 then
            table.insert (wrong, string.format ("%s shows %.9g, expected %.9g", id, got, want))
        end
        ::next::
    end
    if #wrong > 0 then
        table.sort (wrong)
        fail (insert.track .. " " .. insert.format .. ", " .. what .. ": " .. table.concat (wrong, "; "))
    end
end
